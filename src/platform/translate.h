// The translator of the texts shown to the user. Message ids are the English
// texts; until a translation catalogue is loaded every id is its own text.
#pragma once

inline const char *Tr(const char *msgid) { return msgid; }
