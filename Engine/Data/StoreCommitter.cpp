/*
 * Drives the current store's saving: a plain commit each frame, a full Save on pause and quit.
 */
#include "Engine/Data/StoreCommitter.h"

#include "Engine/Data/Store.h"

namespace Engine {

void StoreCommitter::OnEndOfFrame() { Store::Current().CommitIfDirty(); }

void StoreCommitter::OnPause(bool paused) {
    if (paused) Store::Current().Save();
}

void StoreCommitter::OnQuit() { Store::Current().Save(); }

}  // namespace Engine
