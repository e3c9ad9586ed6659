#pragma once
// What screen readers are told about the program's own controls.

class QObject;

namespace ui {

// Lets screen readers find every clickable control (a label or a picture
// that opens a page) as a link that they can press. Called once, when the
// application starts.
void installAccessibility();

// Drops what screen readers were told about the object so far; the next
// question describes it afresh. For a control that has just become a link:
// Qt describes a label as soon as it is given its text.
void describeAfresh(QObject* object);

}  // namespace ui
