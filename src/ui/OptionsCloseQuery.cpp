/*
 * Settles one attempt to close the dialog: a question if there are unsaved changes, then the save
 * if one is wanted, then the outcome. The caller's Event is both the input and the place where the
 * answer is kept in between.
 */
#include "ui/OptionsCloseQuery.h"

#include <exception>

namespace qel {

namespace {

TOptionsClose fDecide(TOptionsEvent& Event, bool changed, TMessages& messages,
                      const std::function<bool()>& fFormSave) {
    // A pending Save already says what to do with the changes, so it skips the question.
    if (Event != TOptionsEvent::Save && changed) {
        switch (messages.fShow(TMsgKind::Confirmation, "Uložiť prevedené zmeny ?",
                               {TMsgButton::Yes, TMsgButton::No, TMsgButton::Abort})) {
        case TMsgButton::Yes:
            Event = TOptionsEvent::Save;
            break;
        case TMsgButton::No:
            Event = TOptionsEvent::Exit;
            break;
        default:
            Event = TOptionsEvent::Abort;
        }
    }
    // Tested after the switch and not as its alternative, so that a Yes given above also saves
    // here.
    if (Event == TOptionsEvent::Save) {
        bool saved = false;
        try {
            saved = fFormSave();
        } catch (const std::exception&) {
            saved = false;
        }
        if (saved) return TOptionsClose::Ok;
        messages.pError("Chyba pri ukladaní údajov!");
        return TOptionsClose::Refused;
    }
    return Event == TOptionsEvent::Abort ? TOptionsClose::Refused : TOptionsClose::Cancel;
}

} // namespace

TOptionsClose fOptionsCloseQuery(TOptionsEvent& Event, bool changed, TMessages& messages,
                                 const std::function<bool()>& fFormSave) {
    const TOptionsClose outcome = fDecide(Event, changed, messages, fFormSave);
    // Clears the answer fDecide left in Event; a leftover Save would make the next attempt save
    // without asking.
    Event = TOptionsEvent::Next;
    return outcome;
}

} // namespace qel
