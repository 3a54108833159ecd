// A query that records its query events and data events, in order, by name.
#pragma once

#include <string>
#include <vector>

#include "TavVcl/session/KwQuery.h"

class TRecordingQuery : public TKwCustomQuery {
public:
  explicit TRecordingQuery(TComponent* Owner = nullptr) : TKwCustomQuery(Owner) {
    auto rec = [this](const char* Name) { return [this, Name](TKwCustomQuery*) { Log.push_back(Name); }; };
    BeforeOpen = rec("BeforeOpen");
    AfterOpen = rec("AfterOpen");
    BeforeClose = rec("BeforeClose");
    AfterClose = rec("AfterClose");
    BeforeEdit = rec("BeforeEdit");
    AfterEdit = rec("AfterEdit");
    BeforeInsert = rec("BeforeInsert");
    AfterInsert = rec("AfterInsert");
    BeforeCancel = rec("BeforeCancel");
    AfterCancel = rec("AfterCancel");
    BeforePost = rec("BeforePost");
    DuringPost = rec("DuringPost");
    AfterPost = rec("AfterPost");
    AllPostDone = rec("AllPostDone");
    BeforeScroll = rec("BeforeScroll");
    AfterScroll = rec("AfterScroll");
    OnStateChange = rec("OnStateChange");
  }
  // Closed here, while the log still exists for the close events.
  ~TRecordingQuery() override { Close(); }
  void DataEvent(TDataEvent Event, void*) override {
    static const char* names[] = {"deActiveChange", "deCountChange", "deDataChange",   "deEditingChange", "deLayoutChange",
                                  "deRecordChange", "deUpdateData",  "deMasterChanged", "deClearMemo"};
    Log.push_back(names[Event]);
  }
  std::vector<std::string> Log;
};
