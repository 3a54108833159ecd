// A field of Type added to a query that has no server: sized for its buffer.
#pragma once

#include <string>

#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"

inline TKwField* AddTestField(TKwCustomQuery& Query, TKwFieldType Type, const std::string& Name) {
  TKwField* f = KwCreateField(Type, &Query);
  f->SetFieldName(Name);
  f->ResizeData(Query.Capacity + 1);
  Query.Fields.Add(f);
  return f;
}
