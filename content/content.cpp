/*
 * Builds the exported content tables from the demo's tables, adding the soundtrack stream and its
 * packed size.
 */
#include "content/demo/tables.h"
#include "core/content_tables.h"
#include "intro_content_streams.h"

namespace {

ContentTables WithSoundtrack(ContentTables tables) {
    tables.soundtrackStream = SoundtrackStream;
    // Stores the size's address, not its value.
    tables.soundtrackPackedSize = &SoundtrackStreamPackedSize;
    return tables;
}

} // namespace

ContentTables Content = WithSoundtrack(DemoContent());
