#include "values/Image.h"

#include <cinttypes>
#include <utility>

#include "values/MovieContext.h"
#include "values/String.h"

Image::Image(ValueObject* movie, Value target)
    : ValueObject(sym("image")),
      movie_(movie),
      targetIlk_(target.ilk()),
      target_(std::move(target)) {}

Value Image::currentImage() const {
    if (targetIlk_ == sym("intImage")) return target_;
    // The owner is asked each time: a member that reloaded answers its new pixels.
    Value current;
    target_->getProp(current, sym("intImage"));
    return current;
}

String Image::toString() {
    String text;
    text.format("<image:%" PRIxPTR ">", reinterpret_cast<uintptr_t>(target_.object()));
    return text;
}

ValueObject* Image::duplicate() {
    retain();
    return this;
}

int32_t Image::compare(const Value& other, bool exact) {
    if (other.object() == this) return kCompareEqual;
    if (other.ilk() != sym("image")) return kNotComparable;
    // Whatever the owners answer now is compared: two owners that both
    // answer void (no pixels loaded) compare as void does with void.
    const Value mine = currentImage();
    const Value theirs = other.as<Image>()->currentImage();
    return mine->compare(theirs, exact);
}

bool Image::callMethod(int32_t symbol, Value& result, Args args, bool fromCall) {
    // Held for the call: a method may make the owner drop its image.
    const Value current = currentImage();
    return current->callMethod(symbol, result, args, fromCall);
}

Value& Image::getProp(Value& result, int32_t id) {
    // Every property, ilk included, is the current IntImage's answer (an
    // IntImage says #image); an owner without pixels answers for them.
    const Value current = currentImage();
    if (id == sym("intImage")) {
        result = current;
        return result;
    }
    return current->getProp(result, id);
}

bool Image::setProp(int32_t id, const Value& value) {
    const Value current = currentImage();
    return current->setProp(id, value);
}

Value newImageValue(Value target) {
    MovieContext* context = movieContext();
    ValueObject* movie = context ? context->movieObject() : nullptr;
    return Value::adoptObject(new Image(movie, std::move(target)));
}

Value intImageOf(const Value& image) {
    if (image.ilk() != sym("image")) return Value();
    Value current = image.as<Image>()->currentImage();
    if (current.ilk() != sym("intImage")) return Value();
    return current;
}
