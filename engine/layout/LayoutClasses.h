#pragma once
// The class references of the layout's box classes. The engine calls RegisterLayoutClasses once at
// start-up, before the first document builds its render tree; from then on an element's
// CreateRenderItem makes the boxes of these classes.
namespace orvel {

void RegisterLayoutClasses();

}  // namespace orvel
