#pragma once
// Whether a display server answers, asked the way Qt's plugins will ask it and closed at once. The
// client libraries are loaded only when asked: they are the ones Qt's plugins load anyway, and a
// run that never asks keeps them out of the process.

namespace qel {

// The X server that DISPLAY names accepts a connection (authorization included).
bool fXDisplayConnects();

// The Wayland compositor that WAYLAND_DISPLAY (or its default) names accepts a connection.
bool fWaylandDisplayConnects();

} // namespace qel
