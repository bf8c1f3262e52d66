#include "loader/state.h"

#include "definition/config.h"
#include "loader/impsource.h"

namespace fc {

void ImpResetState() {
  NewCardAction = ActionAdd;
  ExistingCardAction = ActionAdd;
  DropOtherIndexes = false;
}

// An entry of -1 ("<standaardinhoud>") takes nothing from the file either.
bool ImpAddOnly() {
  if (ActiveIndex < 1 || ActiveIndex > IndexCount) return true;
  const IndexDef& d = IndexDefs[size_t(ActiveIndex)];
  if (d.formula) return true;
  return d.fieldNo < 1 || d.fieldNo > ImpMaxFields || FieldMap[d.fieldNo] <= 0;
}

}  // namespace fc
