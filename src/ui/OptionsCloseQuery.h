#pragma once
// Whether the ignored-agendas dialog may close, and with which result, on each attempt to close it
// (Uložiť, Koniec, Esc or the close box). Asks about unsaved changes through the message port.
#include "common/Messages.h"

#include <functional>

namespace qel {

// The pending close action: none, save the boxes, leave without saving, stay open.
enum class TOptionsEvent { Next, Save, Exit, Abort };

enum class TOptionsClose { Ok, Cancel, Refused };

// changed: some box was clicked since the dialog opened. fFormSave builds the new list; an error
// it raises (or a false result) refuses the close with an error box. Event is "Next" again afterwards.
TOptionsClose fOptionsCloseQuery(TOptionsEvent& Event, bool changed, TMessages& messages,
                                 const std::function<bool()>& fFormSave);

} // namespace qel
