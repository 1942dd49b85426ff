/*
 * Sets the notice flag from the probe; no probe hides it.
 */
#include "services/NoInternetManager.h"

namespace mn {

void NoInternetManager::CheckInternet() { _noticeVisible = _probe ? !_probe->IsConnected() : false; }

}  // namespace mn
