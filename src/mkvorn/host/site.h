// Everything a host hands a new control: its surface, its two edit boxes, its label and the
// locale services. The host owns these objects and keeps them alive for the control's life.
#pragma once

namespace mkvorn::host {

class EditBox;
class Label;
class Locale;
class Surface;

/// The host services of one control instance.
struct Site {
  Surface& UserControl;
  EditBox& txtText;
  EditBox& txtNumber;
  Label& Label1;
  const Locale& LocaleService;
};

}  // namespace mkvorn::host
