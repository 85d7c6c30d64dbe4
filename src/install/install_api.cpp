// The exported install function: the install dialog for a host.
#include "dialogs/framework.h"
#include "install/install_dialog.h"
#include "platform/guard.h"

extern "C" KV9_API int CoSysCrsInstallFromProjDlg(KV9_DIALOG *owner) {
    return Guard(0, [&] { return RunInstallFromProjDlg(HostOwner(owner, false)) == 1 ? 1 : 0; });
}
