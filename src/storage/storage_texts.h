#pragma once
// The bilingual texts of the preset files: the window shows the one of the current language.
#include <string>
#include <string_view>

namespace qv {

struct StorageText {
  std::string_view chinese;
  std::string_view english;
};

namespace storage_text {
inline constexpr StorageText FileNotFound{"文件不存在", "File not found!"};
inline constexpr StorageText FormatError{"文件格式错误!", "File format error!"};
inline constexpr StorageText Corrupted{"数据文件损坏!", "Data file is corrupted!"};
inline constexpr StorageText UnsafeName{"文件名无效: 不能包含路径分隔符、\"..\"或控制字符!",
                                        "Invalid file name: no path separator, \"..\" or control "
                                        "character allowed!"};
inline constexpr StorageText SaveFailed{"保存文件失败!", "The file could not be saved!"};

// The overwrite question of the save button (OK/Cancel) and its captions.
inline constexpr StorageText OverwriteQuestion{"文件已存在,覆盖它吗?",
                                               "File already exists, overwrite it anyway?"};
inline constexpr StorageText OverwriteCaption{"*系统提示*", "*System Confirm*"};
inline constexpr std::string_view LoadCaption = "prompt";
}  // namespace storage_text

// The question of the load button (Yes/No, caption "prompt"), asked whatever the locale.
inline std::string LoadQuestionChinese(std::string_view name) {
  return "加载模式:" + std::string(name) + "?";
}
inline std::string LoadQuestionEnglish(std::string_view name) {
  return "Sure Load Data:" + std::string(name) + "?";
}

}  // namespace qv
