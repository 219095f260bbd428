// The disk descriptor form: a small window in which the user types a diskette's description
// and its location (its number on the shelf). The form works on the two edit texts only;
// its callers copy them from and to CurrentDisk.
#pragma once

#include <string>

// The description being edited (at most 20 characters) and the location (at most 8).
extern std::string DescriptionEdit;
extern std::string LocationEdit;

// Shows the form and edits both fields; true when the user left it with Esc, false when it
// ended with Enter or a mouse click. Esc gives back only the text of the field being edited.
bool DescriptorForm();
