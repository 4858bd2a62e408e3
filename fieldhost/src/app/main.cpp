#include "app/VlxMainApp.h"
#include "uikit/resslots.h"

int main() {
    // The framework first: its message box and title bar come from its own library.
    if (!zul_ui::StartFramework()) return 1;
    static CVlxMainApp app;
    return RunVlxApp(app);
}
