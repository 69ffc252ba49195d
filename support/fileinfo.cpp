/*
 * Static helpers that work on path text only: fileName, baseName and suffixName cut a path at its
 * last '/' and then at its last '.', and simplifyPath cancels "." and "name/.." components.
 * fileExists opens the file, and relativePath resolves both paths through realpath before
 * comparing their components. Each member form applies the static form to the path stored at
 * construction.
 */
#include "support/fileinfo.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include "support/filereaderror.h"
#include "support/raise.h"
#include "support/stringtools.h"

FileInfo::FileInfo(const std::string& p) : path(p) {}

FileInfo::~FileInfo() = default;

bool FileInfo::fileExists(const std::string& path) {
  // A readable directory opens too, and callers rely on that answer.
  std::ifstream in(path.c_str());
  const bool good = in.good();
  in.close();
  return good;
}

std::string FileInfo::fileName(const std::string& path) {
  // The cut is at the last '/': "a/b.c" gives "b.c", and "a/" gives the empty string.
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  return path.substr(slash + 1);
}

std::string FileInfo::baseName(const std::string& path) {
  const std::string name = fileName(path);
  // The last dot splits the name: "x.tar.gz" has base "x.tar" and suffix "gz", and ".profile" has
  // an empty base.
  const std::string::size_type dot = name.rfind('.');
  if (dot == std::string::npos) return name;
  return name.substr(0, dot);
}

std::string FileInfo::suffixName(const std::string& path) {
  const std::string name = fileName(path);
  const std::string::size_type dot = name.rfind('.');
  if (dot == std::string::npos) return std::string();
  return name.substr(dot + 1);
}

std::string FileInfo::dirName(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  // The trailing slash is kept, so "/a/b" gives "/a/". A path with no slash gives the empty
  // string.
  return path.substr(0, slash + 1);
}

bool FileInfo::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool FileInfo::isRelativePath(const std::string& path) { return path.empty() || path[0] != '/'; }

std::vector<std::string> FileInfo::tokenize(const std::string& path) {
  std::vector<std::string> components = StringTools::tokenize(path, "/");
  simplifyPath(components);
  return components;
}

std::string FileInfo::detokenize(const std::vector<std::string>& components) {
  if (components.empty()) return std::string();
  std::string text;
  // A leading '/' is added unless the first component is "." or "..". Every component, the last
  // included, is followed by '/', so {"a","b"} gives "/a/b/".
  if (components[0] != ".." && components[0] != ".") text = "/";
  for (const std::string& c : components) {
    text += c;
    text += '/';
  }
  return text;
}

void FileInfo::simplifyPath(std::vector<std::string>& components) {
  // Every step removes a component or advances i, so the walk ends.
  std::size_t i = 0;
  while (i < components.size()) {
    // ".." cancels the component before it unless that is also "..". A leading ".." stays because
    // there is nothing to cancel: {"a","..","..","b"} becomes {"..","..","b"} after the first pair
    // goes, then stays as it is.
    if (i > 0 && components[i] == ".." && components[i - 1] != "..") {
      components.erase(components.begin() + static_cast<std::ptrdiff_t>(i - 1),
                       components.begin() + static_cast<std::ptrdiff_t>(i + 1));
      // i > 0 holds here, so stepping back cannot wrap. It lands on the component that slid into
      // the removed pair's place.
      --i;
    } else if (components[i] == ".") {
      // i stays put, because the next component has moved into this index.
      components.erase(components.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

std::string FileInfo::simplifyPath(const std::string& path) { return detokenize(tokenize(path)); }

namespace {
std::string resolve(const std::string& path) {
  // With a null buffer, realpath allocates the result, and the unique_ptr releases it with
  // std::free. A path that does not exist makes realpath fail, and a FileReadError is raised.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (!real)
    raiseFile<FileReadError>("std::string FileInfo::relativePath(const std::string&, const std::string&)",
                             "Cannot resolve path", path);
  return std::string(real.get());
}
}  // namespace

std::string FileInfo::relativePath(const std::string& reference, const std::string& path) {
  // A relative path comes back unchanged and the file system is not consulted. An empty reference
  // stands for the working directory.
  if (isRelativePath(path)) return path;
  const std::vector<std::string> from = tokenize(resolve(reference.empty() ? std::string(".") : reference));
  const std::vector<std::string> to = tokenize(resolve(path));
  std::size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
  std::string text;
  for (std::size_t k = common; k < from.size(); ++k) text += "../";
  for (std::size_t k = common; k < to.size(); ++k) {
    text += to[k];
    text += '/';
  }
  return text;
}

bool FileInfo::fileExists() const { return fileExists(path); }
std::string FileInfo::fileName() const { return fileName(path); }
std::string FileInfo::baseName() const { return baseName(path); }
std::string FileInfo::suffixName() const { return suffixName(path); }
std::string FileInfo::dirName() const { return dirName(path); }
bool FileInfo::isAbsolutePath() const { return isAbsolutePath(path); }
bool FileInfo::isRelativePath() const { return isRelativePath(path); }
std::string FileInfo::relativePath(const std::string& p) const { return relativePath(path, p); }
