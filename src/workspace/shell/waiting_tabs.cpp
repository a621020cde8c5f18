#include "workspace/shell/f_kestrova.h"

// The loads and clears that the unit choice, the unit load and the log-out
// call on tabs whose pages are not built yet. Each does nothing until its
// page exists; the page then takes its routine over.

void Tf_kestrova::clear_college_use_fields() {} // 基礎學程適用系所維護
void Tf_kestrova::btn_get_depClick() {}      // 基礎學程適用系所維護
void Tf_kestrova::hide_college_subjects() {} // 基礎學程適用系所維護
void Tf_kestrova::clear_dna_fields() {}      // 跨年度相同學程維護
