#pragma once

#include <cstdint>

// One handler call in progress for as long as the object lives: movie
// handlers (Movie::callMovieHandler) and script handlers (callHandlerMethod)
// count alike. At most Movie::kMaxHandlerDepth are admitted at once; a call
// beyond that is refused (admitted() false) and not counted, so runaway
// recursion in a script stops there instead of overflowing the stack.
class HandlerCall {
  public:
    HandlerCall();
    ~HandlerCall();
    HandlerCall(const HandlerCall&) = delete;
    HandlerCall& operator=(const HandlerCall&) = delete;

    bool admitted() const { return admitted_; }
    // The handler calls in progress.
    static int32_t depth() { return depth_; }

  private:
    static int32_t depth_;
    int32_t saved_;
    bool admitted_;
};
