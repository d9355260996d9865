#pragma once
// The action cell (field Fil) of the update lists: the button it shows and what a click on it does.
#include <optional>
#include <string>

namespace qel {

struct TActionButton {
    std::string caption;
    bool bold = false;
};

// The button of a row: only for a non-empty Fil and the codes 0 (the web base address as
// fWebBaseCaption shows it), 20 "Inštalovať" (bold), 29 "Inštalovať novšiu" (bold) and 30
// "Preinštalovať"; none otherwise. A non-numeric code counts as 0.
std::optional<TActionButton> fActionButton(const std::string& exc, const std::string& fil,
                                           const std::string& webBase);

// The web base address without its scheme ("https://") and without one trailing "/".
std::string fWebBaseCaption(const std::string& webBase);

enum class TFilAction {
    None,
    OpenPage, // code 0: open web base address + Fil in the browser
    Install   // codes 20 to 30: the installation window for the row's update
};

// A click on a cell: the table must have a current row (recNo > 0), the column must show Fil
// (ignoring case) and the row's Fil must not be empty; then the code decides.
TFilAction fFilAction(int recNo, const std::string& field, const std::string& fil, const std::string& exc);

// Where a caption of the given extent starts so that it stands centred between low and high (high
// exclusive): (low + high - extent) / 2, truncated toward zero as the button face has always drawn it.
int fCaptionStart(int low, int high, int extent);

} // namespace qel
