#pragma once
// Return and Enter press a push button that has the focus, as Space does. Qt gives Return to a
// window's default button instead, and a dialog makes one of its own, so Return typed in a list or a
// check box would press it; the program's windows have no default button.
class QPushButton;

namespace qel {

void pReturnPressesButton(QPushButton& button);

} // namespace qel
