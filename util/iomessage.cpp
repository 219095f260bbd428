/*
 * Turns an error code into a short message in the current language. IoMessage picks the English or
 * Arabic table by ArabicMode, Lookup scans it for the code, and the text found is returned as an
 * owned string of at most kMaxMessage characters. Both tables are built at compile time and never
 * change. A code without an entry gives an empty string, so callers can get no text at all.
 */
#include "util/iomessage.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "util/arabic_charset.h"
#include "util/language.h"

namespace {

// The text is only a view, so it must point at storage that lives as long as the tables: a string
// literal or one of the named constants below.
struct Message {
  uint8_t code;
  std::string_view text;
};

// Counted in bytes, which are also characters here because the Arabic set uses one byte per
// letter. The longest texts now in the tables have about 32, so nothing is cut yet.
constexpr size_t kMaxMessage = 40;

// DOS errors (2..18), file run-time errors (100..106), critical disk and device errors
// (150..161) and fatal run-time errors (200..203).
constexpr std::array<Message, 30> kEnglish{{
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File acces denied"},
    {6, "Invalid file handle"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "No more files"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write protect"},
    {151, "Bad drive request struct length"},
    {152, "Drive not ready"},
    {154, "CRC error in data"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {200, "Division by zero"},
    {202, "Stack overflow"},
    {203, "Heap overflow"},
}};

// The Arabic counterparts, written as Arabic and converted to the program's character set
// when compiled. Codes 6, 12, 151 and 202 have none.
constexpr auto kArabic2 = ArabicText("الملف غير موجود");
constexpr auto kArabic3 = ArabicText("المسار غير موجود");
constexpr auto kArabic4 = ArabicText("عدد الملفات المفتوحة كبير جدا");
constexpr auto kArabic5 = ArabicText("لا يسمح بالوصول إلى الملف");
constexpr auto kArabic15 = ArabicText("رقم المشغل غير صحيح");
constexpr auto kArabic16 = ArabicText("لا يمكن حذف الدليل الحالي");
constexpr auto kArabic17 = ArabicText("لا يمكن إعادة التسمية بين مشغلين");
constexpr auto kArabic18 = ArabicText("لا توجد ملفات أخرى");
constexpr auto kArabic100 = ArabicText("خطأ في القراءة من القرص");
constexpr auto kArabic101 = ArabicText("خطأ في الكتابة على القرص");
constexpr auto kArabic102 = ArabicText("لم يتم تعيين الملف");
constexpr auto kArabic103 = ArabicText("الملف غير مفتوح");
constexpr auto kArabic104 = ArabicText("الملف غير مفتوح للقراءة");
constexpr auto kArabic105 = ArabicText("الملف غير مفتوح للكتابة");
constexpr auto kArabic106 = ArabicText("صيغة رقمية غير صحيحة");
constexpr auto kArabic150 = ArabicText("القرص محمي ضد الكتابة");
constexpr auto kArabic152 = ArabicText("المشغل غير جاهز");
constexpr auto kArabic154 = ArabicText("خطأ في التحقق من صحة البيانات");
constexpr auto kArabic156 = ArabicText("خطأ في البحث على القرص");
constexpr auto kArabic157 = ArabicText("نوع الوسط غير معروف");
constexpr auto kArabic158 = ArabicText("القطاع غير موجود");
constexpr auto kArabic159 = ArabicText("نفد الورق من الطابعة");
constexpr auto kArabic160 = ArabicText("عطل في الكتابة على الجهاز");
constexpr auto kArabic161 = ArabicText("عطل في القراءة من الجهاز");
// The array is sized by the UTF-8 literal, but size counts the converted codes: this text takes 22
// bytes plus the terminator, so 23 places, of which 12 are used.
constexpr auto kArabic200 = ArabicText("قسمة على صفر");
constexpr auto kArabic203 = ArabicText("لا توجد ذاكرة كافية");

// Each entry views the codes of a named constant above, which is why the texts are not converted
// in place: a temporary would be gone while the view still pointed at it. The array length must
// follow the number of entries, since a larger one would add blank entries with code 0.
constexpr std::array<Message, 26> kArabic{{
    {2, kArabic2},
    {3, kArabic3},
    {4, kArabic4},
    {5, kArabic5},
    {15, kArabic15},
    {16, kArabic16},
    {17, kArabic17},
    {18, kArabic18},
    {100, kArabic100},
    {101, kArabic101},
    {102, kArabic102},
    {103, kArabic103},
    {104, kArabic104},
    {105, kArabic105},
    {106, kArabic106},
    {150, kArabic150},
    {152, kArabic152},
    {154, kArabic154},
    {156, kArabic156},
    {157, kArabic157},
    {158, kArabic158},
    {159, kArabic159},
    {160, kArabic160},
    {161, kArabic161},
    {200, kArabic200},
    {203, kArabic203},
}};

// A linear search that returns the first match, so the order of entries does not matter but a
// second entry with the same code would never be found. A miss gives an empty view.
std::string_view Lookup(std::span<const Message> table, uint8_t code) {
  auto it =
      std::find_if(table.begin(), table.end(), [code](const Message& m) { return m.code == code; });
  return it == table.end() ? std::string_view{} : it->text;
}

}  // namespace

std::string IoMessage(uint8_t code) {
  // The language is read on each call, so a switch takes effect with the next message. Arabic does
  // not fall back to English: code 151 gives "Bad drive request struct length" in English and an
  // empty string in Arabic.
  std::string_view text = ArabicMode ? Lookup(kArabic, code) : Lookup(kEnglish, code);
  return std::string(text.substr(0, kMaxMessage));
}
