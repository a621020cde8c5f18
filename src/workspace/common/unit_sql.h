#pragma once
#include "statements/unit_statements.h"

class WorkContext;

// The current unit as the statements name it; a rule year that is no whole
// number raises the conversion error.
UnitOfYear current_unit(const WorkContext &context);
