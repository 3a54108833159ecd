// Resources compiled into the program: files turned into a generated
// source by the CMake function tav_add_resources (cmake/Tav.cmake), found
// by name at run time. A resource's name is its file name without the last
// extension ("TFRMarticle.txt" -> "TFRMarticle"); names are compared with
// ASCII case ignored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"

TAV_DECLARE_EXCEPTION(EResNotFound, Exception)

// Called by the generated sources at start-up; data stays owned by the
// caller (static storage). A name registered twice keeps its first data.
void RegisterResource(std::string_view name, const void* data, size_t size);
// Forgets the resource when it is that data (a library unloaded takes its
// resources with it; a name another library registered first stays).
void UnregisterResource(std::string_view name, const void* data);
// True and data set when a resource of that name exists.
bool FindResource(std::string_view name, std::string_view& data);
// The resource's bytes; raises EResNotFound "Resource X not found".
std::string_view LoadResource(std::string_view name);
std::vector<std::string> ResourceNames();
