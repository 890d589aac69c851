#pragma once
// The toolkit's own Brazilian Portuguese texts (print, page set-up, file and
// message dialogs and their buttons), from the translations installed with
// the toolkit.

namespace kvo {

// Installs them on the running application once; false when the
// translation file is not installed (the toolkit's dialogs stay in English).
bool instalarTraducoesToolkit();

}  // namespace kvo
