#pragma once
#include "Tools/devbackend/Schema.h"

namespace DevBackend {

// The app-session document the game posts at the end of every session.
const Schema& SessionDocument();

// The game's settings record served to the settings import: {"data": {...}}.
const Schema& SettingsRecord();

// True for the 8-4-4-4-12 hexadecimal form of a GUID.
bool IsGuid(const std::string& text);

}  // namespace DevBackend
