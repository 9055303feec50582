#pragma once
// Scene files: YAML describing nodes, their widgets and components, and widget events bound to component
// operations. The format:
//
//   templates:                     # node descriptions that `instances` copies, with "{i}" replaced by the
//   index
//     panel: {name: "{i}", ...}
//   nodes:                         # the top-level nodes, in order
//     - name: Canvas
//       tag: T                     # optional
//       active: false              # own active flag, default true
//       prepare: true              # a screen that opens over others: made ready while closed
//       rect: [x, y, w, h]         # on the 1920x1080 canvas, origin top left, whatever the parent; kept as
//                                  # the node's size and its position (the rect's centre) under its parent
//       position: [x, y, z]        # in units (100 px), y up, from the parent's position; after rect, moves
//       it euler: [x, y, z]           # initial rotation in degrees label: {text, color: [r,g,b,a], maxSize}
//       text: {text, color, size}    image: {sprite, color} button: {onClick: [BINDING...]}  slider: {value,
//       min, max, onChange: [...]}  input: {text, onSubmit:
//       [...]} body: {type: dynamic|kinematic|static, shape: box|circle, size: [w, h], radius, sensor,
//       gravityScale,
//              density, friction, restitution, linearDamping, angularDamping, fixedRotation, mass,
//              useGravity}
//       toggle: {isOn, onChange: [...]}   dropdown: {options: [TEXT...], value, onChange: [...]}  (both pass
//       an int: the toggle 1 or 0, the dropdown the index chosen; a dropdown shows its choice in the node's
//       text)
//       scrollbar: {value, size, vertical, onChange: [...]}   (value and size from 0 to 1; passes a float)
//       scrollView: {content: CHILD, horizontalScrollbar: CHILD, verticalScrollbar: CHILD}  # children's
//       names anchors: {anchorMin: [x, y], anchorMax: [x, y], offsetMin: [x, y], offsetMax: [x, y]}  (anchor
//       points from 0,0 bottom left to 1,1 top right of the parent; without offsets the rect keeps its place)
//       sprite: {sprite, color}        animator: {enabled, state, states: [{name, frames: [...], rate,
//       loop}]} components:
//         - {type: TypeName, field: value, ref: "Path/To/Node"}
//       children: [NODE...]
//       import: {step: NAME, ...}  # a registered import step, run once the whole tree is built
//     - instances: {template: panel, count: 393}   # children 0..392 from the template
//       overrides: {"260": {NODE keys added to that instance}}
//     - include: other.yaml        # the nodes of another file (relative to this one)
//
//   BINDING: {call: Type.operation, target: "Path", arg: value}  (target defaults to the node itself;
//   without arg an event passes its own value: a slider its float, an input field its text)
//
// Anything unknown or mistyped refuses the whole file with its name and line: no half-built scene. So does a
// template that instances itself (directly or through others) and a file that would build more than
// kMaxSceneNodes nodes. An included file meets the same checks as the top-level one.
#include <cstddef>
#include <memory>
#include <string>

#include "scene/scene.h"

namespace scene {

class Engine;

// The most nodes one scene file may build, includes and instances counted: over ten times the course's
// largest scene (about 3,100), and low enough to refuse a template explosion before it takes the memory.
constexpr size_t kMaxSceneNodes = 50000;

std::unique_ptr<Scene> loadSceneFile(Engine& engine, const std::string& path);
std::unique_ptr<Scene> loadSceneText(Engine& engine, const std::string& text, const std::string& name);

}  // namespace scene
