/* The runtime's public header is plain C: a container written in C calls the control with it. */
#include "mkvorn/hosts/automation/runtime.h"

MkvStatus mkvornReadText(MkvDispatch* control, MkvVariant* text);

MkvStatus mkvornReadText(MkvDispatch* control, MkvVariant* text) {
  MkvErrorInfo error = {0, 0, NULL, NULL};
  int32_t id = 0;
  MkvStatus status = control->Vtbl->GetIdOfName(control, "Text", &id);
  if (MKV_FAILED(status)) {
    return status;
  }
  status = control->Vtbl->Invoke(control, id, MKV_INVOKE_PROPERTYGET, NULL, 0, text, &error);
  mkvErrorInfoClear(&error);
  return status;
}
