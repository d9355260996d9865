#pragma once
// Fixes the process's number, money and date formats: "." as decimal separator, no thousands
// separator, "." between the parts of a date, whatever the user's regional settings say.

namespace qel {

// Call once the application object exists (it adopts the user's locale while it is created).
void pProcessFormatsFix();

} // namespace qel
