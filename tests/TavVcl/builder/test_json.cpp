// The object-to-JSON mapping on sample classes, its error messages, the
// number and date texts, and the document model's escapes.
#include <gtest/gtest.h>

#include "TavVcl/builder/HvJson.h"
#include "TavVcl/foundation/KwList.h"
#include "platform/gui/Components.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

// ---- sample classes -------------------------------------------------------------

class TJsAddress : public TPersistent {
  TAV_PERSISTENT(TJsAddress)
public:
  std::string City;
  int Zip = 0;
};
TAV_DEFINE_CLASS(TJsAddress, TPersistent, m) {
  m.String("City", &TJsAddress::City);
  m.Integer("Zip", &TJsAddress::Zip);
}

class TJsItem : public TPersistent {
  TAV_PERSISTENT(TJsItem)
public:
  std::string Code;
  int Qty = 0;
};
TAV_DEFINE_CLASS(TJsItem, TPersistent, m) {
  m.String("Code", &TJsItem::Code);
  m.Integer("Qty", &TJsItem::Qty);
}

enum TJsColour { jcRed, jcGreen, jcBlue };
const TEnumInfo JsColourInfo{"TJsColour", {"jcRed", "jcGreen", "jcBlue"}};

class TJsSample : public TPersistent {
  TAV_PERSISTENT(TJsSample)
public:
  int Count = 0;
  int64_t Big = 0;
  double Price = 0;
  TDateTime When = 0;
  bool Active = false;
  TJsColour Colour = jcRed;
  std::string Name;
  char32_t Letter = 'a';
  std::unique_ptr<TJsAddress> Address;
  std::vector<int> Numbers;
  std::vector<std::string> Tags;
  std::vector<std::unique_ptr<TJsItem>> Items;
  TJsAddress* GetAddress() const { return Address.get(); }
  void SetAddress(TJsAddress* A) { Address.reset(A); }
};
TAV_DEFINE_CLASS(TJsSample, TPersistent, m) {
  m.Integer("Count", &TJsSample::Count);
  m.Int64("Big", &TJsSample::Big);
  m.Float("Price", &TJsSample::Price);
  m.Float("When", &TJsSample::When, nullptr, "TDateTime");
  m.Boolean("Active", &TJsSample::Active);
  m.Enum("Colour", JsColourInfo, &TJsSample::Colour);
  m.String("Name", &TJsSample::Name);
  m.Char("Letter", &TJsSample::Letter);
  m.Object("Address", TJsAddress::StaticClass(), &TJsSample::GetAddress, &TJsSample::SetAddress);
  m.IntArray("Numbers", &TJsSample::Numbers);
  m.StrArray("Tags", &TJsSample::Tags);
  m.ObjArray("Items", TJsItem::StaticClass(), &TJsSample::Items);
}

// A class whose last property is an object reference; and one with an event.
class TJsTail : public TPersistent {
  TAV_PERSISTENT(TJsTail)
public:
  std::string Name;
  std::unique_ptr<TJsAddress> Address;
  TJsAddress* GetAddress() const { return Address.get(); }
  void SetAddress(TJsAddress* A) { Address.reset(A); }
};
TAV_DEFINE_CLASS(TJsTail, TPersistent, m) {
  m.String("Name", &TJsTail::Name);
  m.Object("Address", TJsAddress::StaticClass(), &TJsTail::GetAddress, &TJsTail::SetAddress);
}

class TJsEvented : public TPersistent {
  TAV_PERSISTENT(TJsEvented)
public:
  std::function<void(TObject*)> OnChange;
};
TAV_DEFINE_CLASS(TJsEvented, TPersistent, m) { m.Event("OnChange", &TJsEvented::OnChange); }

// A component with a reference to another component, and a fixed sub-object.
class TJsPart : public TComponent {
  TAV_PERSISTENT(TJsPart)
public:
  explicit TJsPart(TComponent* AOwner) : TComponent(AOwner) {}
  std::string Label;
};
TAV_DEFINE_COMPONENT(TJsPart, TComponent, m) { m.String("Label", &TJsPart::Label); }

class TJsHolder : public TComponent {
  TAV_PERSISTENT(TJsHolder)
public:
  explicit TJsHolder(TComponent* AOwner) : TComponent(AOwner) {}
  TJsPart* Partner = nullptr;
  TJsAddress Home;
  TJsAddress* GetHome() const { return const_cast<TJsAddress*>(&Home); }
};
TAV_DEFINE_COMPONENT(TJsHolder, TComponent, m) {
  m.Component("Partner", TJsPart::StaticClass(), &TJsHolder::Partner);
  m.Object("Home", TJsAddress::StaticClass(), &TJsHolder::GetHome);
}

namespace {

class Json : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterClasses({&TJsAddress::StaticClass(), &TJsItem::StaticClass()}); }
  static void Fill(TJsSample& s) {
    s.Count = 3;
    s.Big = 5000000000;
    s.Price = 1.5;
    s.When = EncodeDateTime(2024, 1, 31, 12, 34, 56, 789);
    s.Active = true;
    s.Colour = jcBlue;
    s.Name = "a\"b/cé😀";
    s.Letter = U'é';
    s.Address = std::make_unique<TJsAddress>();
    s.Address->City = "Lyon";
    s.Address->Zip = 69000;
    s.Numbers = {1, 2, 3};
    s.Tags = {"x", "y"};
    s.Items.push_back(std::make_unique<TJsItem>());
    s.Items[0]->Code = "A";
    s.Items[0]->Qty = 1;
  }
  static std::string ErrorOf(std::string_view Text, TPersistent* Obj) {
    try {
      JsonToObject(Text, Obj);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(Json, ObjectText) {
  TJsSample s;
  Fill(s);
  EXPECT_EQ(ObjectToJson(&s),
            "{\"Count\" : 3 , \"Big\" : 5000000000 , \"Price\" : 1.5 , \"When\" : \"2024-01-31T12:34:56.789Z\" , "
            "\"Active\" : \"1\" , \"Colour\" : \"2\" , \"Name\" : \"a\\\"b\\/c\\u00e9\\ud83d\\ude00\" , "
            "\"Letter\" : \"\\u00e9\" , \"Address\" : {\"City\" : \"Lyon\" , \"Zip\" : 69000} , "
            "\"Numbers\" : [ 1,2,3 ] , \"Tags\" : [ \"x\",\"y\" ] , \"Items\" : [ {\"Code\" : \"A\" , \"Qty\" : 1} ]}");
  TJsSample empty;
  EXPECT_NE(ObjectToJson(&empty).find("\"Numbers\" : [  ] , \"Tags\" : [  ] , \"Items\" : [  ]}"), std::string::npos);
  TJsTail tail;
  tail.Name = "t";
  EXPECT_EQ(ObjectToJson(&tail), "{\"Name\" : \"t\"}");  // an absent reference writes nothing
}

TEST_F(Json, RoundTrip) {
  TJsSample s, r;
  Fill(s);
  r.Letter = 'q';
  JsonToObject(ObjectToJson(&s), &r);
  EXPECT_EQ(r.Count, 3);
  EXPECT_EQ(r.Big, 5000000000);  // beyond 32 bits, unchanged
  EXPECT_EQ(r.Price, 1.5);
  EXPECT_EQ(r.When, s.When);
  EXPECT_TRUE(r.Active);
  EXPECT_EQ(r.Colour, jcBlue);
  EXPECT_EQ(r.Name, s.Name);
  EXPECT_EQ(r.Letter, U'q');  // characters are not read
  ASSERT_TRUE(r.Address);
  EXPECT_EQ(r.Address->City, "Lyon");
  EXPECT_EQ(r.Address->Zip, 69000);
  EXPECT_EQ(r.Numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(r.Tags, (std::vector<std::string>{"x", "y"}));
  ASSERT_EQ(r.Items.size(), 1u);
  EXPECT_EQ(r.Items[0]->Code, "A");
  EXPECT_EQ(ObjectToJson(&r), ObjectToJson(&s).replace(ObjectToJson(&s).find("\\u00e9\" , \"Addr"), 6, "q"));
}

TEST_F(Json, NullMissingAndLooseValues) {
  TJsSample r, s;
  Fill(r);
  Fill(s);
  JsonToObject("{\"Count\": null, \"Name\": null, \"Address\": null, \"Numbers\": null}", &r);
  EXPECT_EQ(r.Count, 3);  // null leaves a property as it was
  EXPECT_EQ(r.Name, s.Name);
  JsonToObject("{\"Numbers\": []}", &r);  // an empty array too
  EXPECT_EQ(r.Numbers.size(), 3u);
  JsonToObject("{}", &r);  // missing: numbers 0, texts empty, objects and arrays kept
  EXPECT_EQ(r.Count, 0);
  EXPECT_EQ(r.Big, 0);
  EXPECT_EQ(r.Price, 0);
  EXPECT_FALSE(r.Active);
  EXPECT_EQ(r.Name, "");
  EXPECT_TRUE(r.Address);
  EXPECT_EQ(r.Numbers.size(), 3u);
  EXPECT_EQ(r.Items.size(), 1u);

  JsonToObject("{\"Colour\": 2, \"Active\": true, \"Count\": \"41\", \"Price\": -7.25e1, \"Name\": 12.5, "
               "\"Big\": -9000000000.9, \"Numbers\": [4, \"skip\", 5]}",
               &r);
  EXPECT_EQ(r.Colour, jcBlue);
  EXPECT_TRUE(r.Active);
  EXPECT_EQ(r.Count, 41);
  EXPECT_EQ(r.Price, -72.5);
  EXPECT_EQ(r.Name, "12.5");
  EXPECT_EQ(r.Big, -9000000000);  // truncated towards zero
  EXPECT_EQ(r.Numbers, (std::vector<int>{4, 5}));  // the first item's kind chooses the list
}

TEST_F(Json, ComponentReferencesAndFixedSubObjects) {
  TJsHolder holder(nullptr);
  holder.Home.City = "Nancy";
  const std::string text = ObjectToJson(&holder);
  EXPECT_NE(text.find("\"Home\" : {\"City\" : \"Nancy\" , \"Zip\" : 0}"), std::string::npos) << text;
  EXPECT_EQ(text.find("Partner"), std::string::npos);  // no partner: left out

  JsonToObject("{\"Partner\": {\"Label\": \"p1\"}, \"Home\": {\"Zip\": 54000}}", &holder);
  ASSERT_TRUE(holder.Partner);
  EXPECT_EQ(holder.Partner->Label, "p1");
  EXPECT_EQ(holder.Partner->Owner(), &holder);  // freed with the holder
  EXPECT_EQ(holder.Home.Zip, 54000);  // filled in place
  EXPECT_EQ(holder.Home.City, "");  // a missing text reads as empty
}

TEST_F(Json, LocaleDecimalSeparatorDoesNotMatter) {
  TFormatSettings& fs = DefaultFormatSettings();
  const char was = fs.DecimalSeparator;
  fs.DecimalSeparator = ',';
  EXPECT_EQ(FixedFloatToStr(1.5), "1.5");
  EXPECT_EQ(FixedStrToFloat("1.5"), 1.5L);
  long double v = 0;
  EXPECT_FALSE(FixedTryStrToFloat("1.5x", v));
  TJsSample s;
  s.Price = 1.5;
  const std::string text = ObjectToJson(&s);
  TJsSample r;
  JsonToObject(text, &r);
  fs.DecimalSeparator = was;
  EXPECT_NE(text.find("\"Price\" : 1.5 ,"), std::string::npos);
  EXPECT_EQ(r.Price, 1.5);
  EXPECT_THROW(FixedStrToFloat("abc"), EConvertError);
}

TEST_F(Json, ErrorMessages) {
  TJsSample r;
  struct Case {
    std::string Json, Message;
  };
  const Case cases[] = {
      {"[1, 2]", "JsonToObject : JSON Parser fails : Json file is not an object representation."},
      {"{\"Count\": 1,}", "JsonToObject : JSON Parser fails : Json file is not an object representation."},
      {"", "JsonToObject : JSON Parser fails : Json file is not an object representation."},
      {"{\"When\": \"31/01/2024\"}", "JsonToObject : Incompatible type (Perhaps unknow date format) Property \"When\""},
      {"{\"Price\": \"1.5\"}", "JsonToObject : Incompatible type (Perhaps unknow date format) Property \"Price\""},
      {"{\"Address\": 5}", "JsonToObject : Original JSON type not match with class type : Property \"Address\""},
      {"{\"Address\": {\"Zip\": {\"a\": 1}}}",
       "JsonToObject : [InternalJsonToObject reentrance single object] (Property Address) A JSON object or array "
       "has no number value"},
      {"{\"Numbers\": [true]}", "JsonToObject : type not implemented or supported : Property \"Numbers\""},
      {"{\"Items\": [{\"Qty\": [1]}]}",
       "JsonToObject : [InternalJsonToObject reentrance] : Property \"Items\" - A JSON object or array has no number "
       "value"},
      {"{\"Numbers\": [{\"a\": 1}]}", "JsonToObject : Property \"Numbers\" is not an array of objects"},
      // A list that does not fit the elements is refused, not stored.
      {"{\"Numbers\": [\"1\"]}", "JsonToObject : Original JSON type not match with class type : Property \"Numbers\""},
      {"{\"Tags\": [1]}", "JsonToObject : Original JSON type not match with class type : Property \"Tags\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.Json, &r), c.Message) << c.Json;

  TJsEvented e;
  EXPECT_EQ(ErrorOf("{}", &e), "JsonToObject : Type must be implemented");
  EXPECT_THROW(
      {
        try {
          ObjectToJson(&e);
        } catch (const ETavrixException& x) {
          EXPECT_STREQ(x.what(), "ObjectToJson : Type must be implemented");
          throw;
        }
      },
      ETavrixException);
  try {
    ObjectToJson(nullptr);
    FAIL();
  } catch (const ETavrixException& x) {
    EXPECT_STREQ(x.what(), "ObjectToJson : Input object is null");
  }
  TJsSample withNull;
  withNull.Items.emplace_back();
  EXPECT_THROW(ObjectToJson(&withNull), ETavrixException);
}

TEST_F(Json, DateTimeText) {
  const TDateTime t = EncodeDateTime(2024, 1, 31, 12, 34, 56, 789);
  EXPECT_EQ(JsonDateTimeText(t), "\"2024-01-31T12:34:56.789Z\"");
  EXPECT_EQ(JsonDateTimeText(EncodeDateTime(7, 2, 3, 4, 5, 6, 7)), "\"0007-02-03T04:05:06.007Z\"");
  EXPECT_EQ(JsonTextToDateTime("2024-01-31T12:34:56.789Z"), t);
  EXPECT_TRUE(ValidJsonDateTime("2024-01-31T12:34:56.789Z"));
  for (const char* bad : {"2024-01-31T12:34:56.789", "2024-01-31 12:34:56.789Z", "2024-1-031T12:34:56.789Z",
                          "2024-01-31T12:34:56,789Z", "2024-01-31T12:3a:56.789Z", "2024-01-31T12:34:56.789ZZ"})
    EXPECT_FALSE(ValidJsonDateTime(bad)) << bad;
  EXPECT_TRUE(ValidJsonDateTime("2024-13-31T12:34:56.789Z"));  // well formed, out of range
  EXPECT_THROW(JsonTextToDateTime("2024-13-31T12:34:56.789Z"), EConvertError);
}

TEST_F(Json, EscapesAreCodePoints) {
  EXPECT_EQ(JsonEscape("\"\\/\b\t\n\f\r\x01 é€😀"), "\\\"\\\\\\/\\b\\t\\n\\f\\r\\u0001 \\u00e9\\u20ac\\ud83d\\ude00");
  EXPECT_EQ(JsonEscape("\xe9t\xc3"), "\\u00e9t\\u00c3");  // bytes that are no UTF-8
  std::unique_ptr<TJsonValue> v = ParseJson("{\"s\": \"\\u00e9\\u20AC\\ud83d\\ude00\\/\\n\", \"lone\": \"\\udc00\"}");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Member("s").AsText(), "é€😀/\n");
  EXPECT_EQ(v->Member("lone").AsText(), "\xEF\xBF\xBD");
  EXPECT_EQ(v->Member("absent").Kind(), jkNone);
  EXPECT_EQ(v->ToJson(), "{\"s\":\"\\u00e9\\u20ac\\ud83d\\ude00\\/\\n\",\"lone\":\"\\ufffd\"}");
  // Malformed or too deep documents parse to nothing.
  for (const std::string& bad : std::vector<std::string>{"{\"a\" 1}", "{\"a\": 01}", "{\"a\": \"x\n\"}", "{\"a\": tru}", "[1,]", "{} x",
                          std::string(300, '[') + std::string(300, ']')})
    EXPECT_FALSE(ParseJson(bad)) << bad;
  EXPECT_TRUE(ParseJson(std::string(200, '[') + std::string(200, ']')));
}

}  // namespace
