#include "engine/layout/RenderTable.h"

namespace orvel {

TOrvelRenderTable::TOrvelRenderTable(TOrvelElement* element) : TOrvelRenderItem(element) {}

TOrvelRenderTablePart::TOrvelRenderTablePart(TOrvelElement* element) : TOrvelRenderItem(element) {}

TOrvelRenderTableRow::TOrvelRenderTableRow(TOrvelElement* element) : TOrvelRenderItem(element) {}

}  // namespace orvel
