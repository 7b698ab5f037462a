#pragma once

#include "language/lang_table.h"

namespace plexor::gui {

// The toolkit's own texts (the buttons of message boxes, the file dialogs)
// in the language of `texts`, from the toolkit's translations where the
// system has them; in English otherwise.
void follow_language(const language::LangTable& texts);

}  // namespace plexor::gui
