// Helpers of the builder's tests that write code objects: a procedure
// added to one of a code object's lists, and the object stored with its
// lists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TavVcl/server/KwDicoObjects.h"

namespace buildertest {

inline void Proc(TKwCode& List, const std::string& Component, const std::string& Event, const std::string& Head,
                 std::vector<std::string> Lines) {
  TKwCodeItem* p = List.NewProc();
  p->Component = Component;
  p->Event = Event;
  p->Head = Head;
  p->Lines = std::move(Lines);
}

// The lists go into their infos, then the object to the server.
inline void Store(TKwCodObject* C) {
  for (int i : TKwCodObject::kListInfo) C->SetString(i, C->GetString(i));
  ASSERT_EQ(C->Write(), 0);
}

}  // namespace buildertest
