#pragma once

namespace zeto {

class ReadingSession;

// Gives the reading session the on-screen highlight's layout of boxed words and its screen
// colours, in the kit's current appearance.
void installScreenHighlight(ReadingSession& session);

}  // namespace zeto
