#pragma once

namespace platform {

class InvalidationSink;

// The main window as the host services hold it: the place its invalid rects
// go. Null when the program runs without a window.
using WindowHandle = InvalidationSink*;

// The program module, for its linked-in resources and icon. Opaque: only the
// platform layer knows what stands behind it.
struct ProgramModule;
using InstanceHandle = ProgramModule*;

}  // namespace platform
