// Zip archives of the office packages on libzip.
#include "platform/office/OfficeZip.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>

#include "platform/office/Workbook.h"

namespace office {

struct TZipReader::TImpl {
  zip_t* Zip = nullptr;
};

TZipReader::TZipReader(const std::string& Path) : FImpl(std::make_unique<TImpl>()), FPath(Path) {
  int error = 0;
  FImpl->Zip = zip_open(Path.c_str(), ZIP_RDONLY, &error);
  if (!FImpl->Zip) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    std::string why = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    throw EOfficeError("Impossible de lire le fichier " + Path + " : " + why);
  }
}

TZipReader::~TZipReader() {
  if (FImpl->Zip) zip_discard(FImpl->Zip);
}

bool TZipReader::Has(const std::string& Name) const { return zip_name_locate(FImpl->Zip, Name.c_str(), 0) >= 0; }

std::string TZipReader::Read(const std::string& Name) const {
  zip_stat_t st;
  if (zip_stat(FImpl->Zip, Name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    throw EOfficeError("Fichier " + FPath + " : partie " + Name + " absente");
  zip_file_t* f = zip_fopen(FImpl->Zip, Name.c_str(), 0);
  if (!f) throw EOfficeError("Fichier " + FPath + " : partie " + Name + " illisible");
  std::string data(st.size, '\0');
  zip_int64_t got = data.empty() ? 0 : zip_fread(f, data.data(), data.size());
  zip_fclose(f);
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
    throw EOfficeError("Fichier " + FPath + " : partie " + Name + " illisible");
  return data;
}

std::vector<std::string> TZipReader::Names() const {
  std::vector<std::string> names;
  zip_int64_t n = zip_get_num_entries(FImpl->Zip, 0);
  for (zip_int64_t i = 0; i < n; ++i)
    if (const char* name = zip_get_name(FImpl->Zip, i, 0)) names.emplace_back(name);
  return names;
}

void ReplaceFile(const std::string& Temp, const std::string& Path) {
  std::error_code ec;
  std::filesystem::rename(Temp, Path, ec);
  if (ec) {
    std::filesystem::remove(Temp, ec);
    throw EOfficeError("Impossible d'écrire le fichier " + Path);
  }
}

void ZipWrite(const std::string& Path, const std::vector<std::pair<std::string, std::string>>& Entries) {
  std::string temp = Path + ".tmp~";
  std::remove(temp.c_str());
  int error = 0;
  zip_t* zip = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) throw EOfficeError("Impossible d'écrire le fichier " + Path);
  for (const auto& [name, data] : Entries) {
    // The source is read at zip_close: the bytes stay alive in Entries.
    zip_source_t* src = zip_source_buffer(zip, data.data(), data.size(), 0);
    if (!src || zip_file_add(zip, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      if (src) zip_source_free(src);
      zip_discard(zip);
      std::remove(temp.c_str());
      throw EOfficeError("Impossible d'écrire le fichier " + Path);
    }
  }
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    std::remove(temp.c_str());
    throw EOfficeError("Impossible d'écrire le fichier " + Path);
  }
  ReplaceFile(temp, Path);
}

}  // namespace office
