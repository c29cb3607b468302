// SPDX-License-Identifier: MIT
// The dialog's choices kept between runs, for this user only: one value
// (the settings text) under HKEY_CURRENT_USER\Software\Moonsheet, which the
// registry replaces whole, so a run that stops half way leaves the old one.
#pragma once

#include "app/dialog_choices.h"

namespace moonsheet::win32 {

// The kept choices; the defaults when none are kept or the value is damaged
// (another type than REG_SZ, too long, or text that does not parse), and
// the defaults with the problem when ChoicesFromSettings refuses them.
KeptChoices LoadKeptChoices();

// Keeps the choices. False when the registry refuses them.
bool KeepChoices(const DialogChoices& choices);

}  // namespace moonsheet::win32
