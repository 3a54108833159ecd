#include "TavVcl/foundation/KwException.h"

ETavrixException::ETavrixException(std::string_view Fmt, std::initializer_list<TVarRec> Args)
    : Exception(Format(Fmt, Args)) {}
