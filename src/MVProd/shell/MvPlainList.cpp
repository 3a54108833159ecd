// The plain list screens: the description written from the record, and
// the form class.
#include "MVProd/shell/MvPlainList.h"

#include <list>

#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

TAV_DEFINE_COMPONENT(TMvPlainListForm, TKwBaseForm, m) {
  m.Field("DBR1", &TMvPlainListForm::DBR1);
  m.String("ListColumns", &TMvPlainListForm::ListColumns);
  m.Method("PlainListCreate", &TMvPlainListForm::PlainListCreate);
}

void TMvPlainListForm::PlainListCreate(TObject*) { DBR1->SetColDef(ListColumns); }

namespace {

std::string Quoted(const std::string& Text) { return "'" + ReplaceStr(Text, "'", "''") + "'"; }

}  // namespace

std::string PlainListDescription(const TPlainListForm& F) {
  const std::string tbl = F.Table, id = Quoted(F.TableId);
  std::string fields;
  int top = 36;
  for (const auto& [caption, column] : F.Fields) {
    const std::string n = LowerCase(column), y = std::to_string(top);
    fields += "    object LAB" + n + ": TKwLabel\n      Left = 8\n      Top = " + std::to_string(top + 3) +
              "\n      Width = 60\n      Caption = " + Quoted(caption) + "\n    end\n";
    fields += "    object DED" + n + ": TKwDbEdit\n      Left = 72\n      Top = " + y +
              "\n      Width = 300\n      Height = 21\n      DataSource = " + tbl + "\n      DataField = " +
              Quoted(column) + "\n    end\n";
    top += 26;
  }
  return "object " + F.FormName + ": T" + F.FormName + "\n  Caption = " + Quoted(F.Caption) +
         "\n  ClientWidth = 440\n  ClientHeight = 340\n  OnCreate = PlainListCreate\n  ListColumns = " +
         Quoted(F.Columns) + "\n  DesignInfo = (106 " + id + " True)\n  object " + tbl + ": TKwTable\n    SqlText = " +
         Quoted(F.Sql) + "\n    DesignInfo = (106 False " + id + " '' '' '' False 0)\n  end\n" +
         "  object PANtop: TKwPanel\n    Align = alTop\n    Height = " + std::to_string(top + 4) +
         "\n    object NAV1: TKwDbNav\n      Left = 4\n      Top = 3\n      Width = 220\n      Height = 24\n" +
         "      DataSource = " + tbl + "\n    end\n    object POS1: TKwDbPosition\n      Left = 232\n      Top = 7\n" +
         "      Width = 113\n      Height = 17\n      DataSource = " + tbl + "\n    end\n" + fields + "  end\n" +
         "  object DBR1: TKwDbBrowse\n    Align = alClient\n    DataSource = " + tbl + "\n  end\nend\n";
}

bool RegisterShellForm(const TMetaClass& Class) {
  DoInitialization();
  KwFrmManager->RegisterItem(Class);
  return true;
}

void RegisterPlainList(const TPlainListForm& Form, const TMetaClass& Class) {
  // The resource's text stays for the program's life.
  static std::list<std::string> texts;
  const std::string& text = texts.emplace_back(PlainListDescription(Form));
  RegisterResource(Class.ClassName(), text.data(), text.size());
  RegisterShellForm(Class);
}
