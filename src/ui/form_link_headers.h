#pragma once
// The link's headers for the window layer. The link declares its own colour type `Rgb` and text
// holder `TextLabel`, which the control layer (platform/controls.h) and the EQ graph scene
// (eq/graph_scene.h) declare as well; within one translation unit they would collide. Until the
// layers share one declaration, the window includes the link's headers here, where the link's two
// names are read as LinkRgb and LinkTextLabel. Include this header, never link/*.h directly, in
// files that also use controls or the graph.
#include "eq/eq_graph.h"
#include "platform/controls.h"

#define Rgb LinkRgb
#define TextLabel LinkTextLabel
#include "link/link.h"
#include "link/link_controller.h"
#include "link/link_ui.h"
#include "link/link_window.h"
#include "link/status_window.h"
#undef TextLabel
#undef Rgb

namespace qv {

inline Rgb FromLinkColour(const LinkRgb& c) { return Rgb{c.r, c.g, c.b}; }

}  // namespace qv
