// The box kit's box, which the reference and headless hosts use as it is, against the contract
// that every host's box keeps.
#include "contract/box_contract.h"

#include <memory>

std::unique_ptr<mkvorn::contract::BoxDriver> makeBoxDriver() {
  return std::make_unique<mkvorn::contract::KitBox>();
}
