// Masks and values from code: any mask, any text through Text, SetText and GetText must leave the
// control consistent, and only the control's own errors may leave it.
#include "mkvorn/host/error.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/mask/state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"

namespace {

using mkvorn::fuzz::FuzzInput;

// Stops the run where a rule is broken, so the fuzzer keeps the input.
void require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

// Rules that hold after every operation that completed.
void checkState(mkvorn::reference::Instance& instance) {
  const mkvorn::mask::State& state = instance->state();
  require(state.MappedMask.size() == state.Mask.size());
  if (!state.NumericMode && !state.Template.empty()) {
    require(state.Template.size() == state.MappedMask.size());
  }
}

// A character mask's template has "_" at its input positions and its literals elsewhere; a raw
// value placed with SetText fills only the input positions.
void checkTemplateShape(mkvorn::reference::Instance& instance) {
  const mkvorn::mask::State& state = instance->state();
  if (state.NumericMode || state.Template.empty()) {
    return;
  }
  const std::u16string shown = instance.host().txtText.text();
  require(shown.size() == state.Template.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    if (state.Template[i] != u'_') {
      require(shown[i] == state.Template[i]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const auto locale = mkvorn::fuzz::makeLocale(in.byte());
  mkvorn::reference::Instance instance(*locale);
  // A failed mask assignment keeps the new Mask with the old compiled fields, so the rules
  // between them hold again only after the next mask that compiles.
  bool compiled = true;
  bool longDone = false;
  for (int step = 0; step < 64 && !in.empty(); ++step) {
    try {
      switch (in.below(7)) {
        case 0:
          compiled = false;
          instance->Mask(in.text(40));
          compiled = true;
          break;
        case 1:
          instance->Text(in.text(60));
          break;
        case 2:
          instance->SetText(in.text(60));
          if (compiled) {
            checkTemplateShape(instance);
          }
          break;
        case 3:
          (void)instance->GetText();
          break;
        case 4:
          (void)instance->Text();
          break;
        case 5: {
          // Once per run, a long value or mask: far more digits than any mask holds, or a mask
          // around the largest size (16-bit positions, 32,767 characters).
          if (longDone) {
            break;
          }
          longDone = true;
          const std::u16string unit = in.text(8);
          const size_t length = static_cast<size_t>(in.byte()) * 160;
          std::u16string longText;
          longText.reserve(length);
          while (!unit.empty() && longText.size() < length) {
            longText += unit;
          }
          if (in.byte() % 2 == 0) {
            compiled = false;
            instance->Mask(longText);
            compiled = true;
          } else {
            instance->Text(longText);
          }
          break;
        }
        case 6:
          instance->SetText(std::u16string(static_cast<size_t>(in.below(40)), u'9'));
          break;
      }
    } catch (const mkvorn::Error&) {
      // The control's own errors (overflow of a long mask, a capacity that is no number) end
      // the operation; the control stays usable.
    }
    if (compiled) {
      checkState(instance);
    }
  }
  return 0;
}
