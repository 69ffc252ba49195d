// Operations on file path texts ('/' separated): the parts of a path, whether
// it is absolute, its simplified components, and one path relative to another.
// Only fileExists and relativePath look at the file system.
#ifndef CORVANE_SUPPORT_FILEINFO_H
#define CORVANE_SUPPORT_FILEINFO_H

#include <string>
#include <vector>

class FileInfo {
public:
  explicit FileInfo(const std::string& path);
  ~FileInfo();

  static bool fileExists(const std::string& path);
  static std::string fileName(const std::string& path);
  static std::string baseName(const std::string& path);
  static std::string suffixName(const std::string& path);
  static std::string dirName(const std::string& path);
  static bool isAbsolutePath(const std::string& path);
  static bool isRelativePath(const std::string& path);
  static std::vector<std::string> tokenize(const std::string& path);
  static std::string detokenize(const std::vector<std::string>& components);
  static void simplifyPath(std::vector<std::string>& components);
  static std::string simplifyPath(const std::string& path);
  static std::string relativePath(const std::string& reference, const std::string& path);

  bool fileExists() const;
  std::string fileName() const;
  std::string baseName() const;
  std::string suffixName() const;
  std::string dirName() const;
  bool isAbsolutePath() const;
  bool isRelativePath() const;
  std::string relativePath(const std::string& path) const;

private:
  std::string path;
};

#endif
