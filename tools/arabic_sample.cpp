// qv_arabic_sample: draws sample Arabic texts with the shipped Arabic font onto a headless
// screen and writes it as a PNG, to judge the glyph art in real words.
//
//   qv_arabic_sample OUTPUT.png [DATA_DIRECTORY]
//
// The font is the first *.afn of the current directory, else of the data directory (the
// build's share/quorvel unless one is given). Texts are drawn at sizes 1 and 2, black on
// white, aligned on the right edge as the program aligns them.
#include <cstdio>
#include <string>
#include <vector>

#include "arabic/text.h"
#include "platform/dos/paths.h"
#include "platform/script.h"
#include "platform/video/graph.h"
#include "util/arabic_charset.h"

namespace {

constexpr int kRightEdge = 628;

struct Sample {
  std::string text;
  int size;
};

std::vector<Sample> Samples() {
  return {
      {ArabicText("فهرس الأقراص المرنة").str(), 1},
      {ArabicText("فهرس ، قرص ، ملف ، بحث ، تقرير").str(), 1},
      {ArabicText("إضافة قرص").str(), 1},
      {ArabicText("بحث عن ملف").str(), 1},
      {ArabicText("لا").str(), 1},
      {ArabicText("عدد الأقراص 125 في 3 صناديق").str(), 1},
      {ArabicText("نسخة Backup من القرص A").str(), 1},
      {ArabicText("لا يمكن إعادة التسمية بين مشغلين").str(), 1},
      {ArabicText("خطأ في القراءة من القرص").str(), 1},
      {ArabicText("هل تريد إضافة قرص آخر ؟").str(), 1},
      {ArabicText("سلام عليكم ؛ الإصدار 1.11").str(), 1},
      {ArabicText("ظهر غير جهاز طابعة مؤلف سؤال هيئة شيء").str(), 1},
      {ArabicText("ا ب ت ث ج ح خ د ذ ر ز س ش ص ض").str(), 1},
      {ArabicText("ط ظ ع غ ف ق ك ل م ن ه و ي ى ة").str(), 1},
      {ArabicText("ء آ أ إ ؤ ئ ـ 0123456789").str(), 1},
      {ArabicText("فهرس الأقراص").str(), 2},
      {ArabicText("بحث عن ملف").str(), 2},
      {ArabicText("عدد الأقراص 125").str(), 2},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [DATA_DIRECTORY]\n", argv[0]);
    return 2;
  }
  platform::SetDataDirectory(argc == 3 ? argv[2] : QUORVEL_DATA_DIR);

  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != grOk) {
    std::fprintf(stderr, "%s: no graphics screen\n", argv[0]);
    return 1;
  }
  SetFillStyle(1, 15);
  Bar(0, 0, 639, 479);
  SetColor(0);

  int y = 8;
  for (const Sample& s : Samples()) {
    OutArabicXY(static_cast<int16_t>(kRightEdge - 13 * s.size), static_cast<int16_t>(y),
                static_cast<uint8_t>(s.size), s.text);
    y += 16 * s.size + 6;
  }

  std::string error;
  const bool written = platform::WriteScreenPng(argv[1], error);
  CloseGraph();
  if (!written) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
