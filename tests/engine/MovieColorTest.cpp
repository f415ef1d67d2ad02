// The stage's colour and image values.
#include <string>

#include <gtest/gtest.h>

#include "engine/Movie.h"
#include "imaging/IntImage.h"
#include "tests/engine/TestMovie.h"
#include "values/Color.h"
#include "values/Image.h"
#include "values/String.h"

namespace {

// Reads one movie property and returns its printed form.
std::string printedProp(Movie& movie, int32_t id) {
    Value result;
    movie.getProp(result, id);
    return std::string(result->toString().view());
}

TEST_F(MovieTest, BgColorReadsAsAColourOfItsBytes) {
    // Only the low three bytes become the channels, so 0x10, 0xFF and 0x80 print as 16, 255 and
    // 128.
    movie->bgColor = 0x7F10FF80;  // the top byte is not a channel
    Value color;
    movie->getProp(color, sym("bgColor"));
    ASSERT_EQ(color.ilk(), sym("color"));
    EXPECT_EQ(printedProp(*movie, sym("bgColor")), "rgb( 16, 255, 128 )");
}

TEST_F(MovieTest, BgColorTakesAColoursRgb) {
    EXPECT_TRUE(movie->setProp(sym("bgColor"), Color::rgbValue(1, 2, 3)));
    // rgb(1, 2, 3) is packed as 0x010203, with red in the highest of the three bytes.
    EXPECT_EQ(movie->bgColor, 0x010203);
    // A palette colour has no channels of its own.
    EXPECT_TRUE(movie->setProp(sym("bgColor"), Color::paletteIndexValue(7)));
    EXPECT_EQ(movie->bgColor, 0);
    movie->setProp(sym("bgColor"), Value::fromInteger(0x445566));
    EXPECT_EQ(movie->bgColor, 0x445566);
    // A text value is not taken, and the last colour stays.
    movie->setProp(sym("bgColor"), Value::fromCString("white"));
    EXPECT_EQ(movie->bgColor, 0x445566);
}

TEST_F(MovieTest, TheStageImageIsAnImageOfTheMovie) {
    Value image;
    movie->getProp(image, sym("image"));
    ASSERT_EQ(image.ilk(), sym("image"));
    EXPECT_EQ(image.as<Image>()->movie(), movie);
    EXPECT_EQ(image.as<Image>()->target().object(), movie);
    EXPECT_EQ(intImageOf(image).object(), movie->stage());
    Value width;
    image->getProp(width, sym("width"));
    // The fixture's stage is 240 pixels wide.
    EXPECT_EQ(width->toInteger(), 240);
    // Two handles on the stage print alike.
    Value again;
    movie->getProp(again, sym("image"));
    // Each read of image makes a new handle object, and all of them print the same way.
    EXPECT_FALSE(again.sameObject(image));
    EXPECT_EQ(std::string(again->toString().view()), std::string(image->toString().view()));
    // Images made while the movie is current are the movie's.
    EXPECT_EQ(newImageValue(Value()).as<Image>()->movie(), movie);
}

TEST_F(MovieTest, AStageHandleOutlivingTheMovieHasNoPixels) {
    Value image;
    movie->getProp(image, sym("image"));
    endMovie();
    // After endMovie the handle is still valid, but it gives no pixels and its width reads as
    // void.
    EXPECT_TRUE(intImageOf(image).isVoid());
    Value width;
    image->getProp(width, sym("width"));
    EXPECT_TRUE(width.isVoid());
}

}  // namespace
