// SPDX-License-Identifier: MIT
// Recognition of short notes, as RecognizeEncoding judges the bytes alone: a
// table of phrases of one to fifteen characters as people write them
// (greetings, names, places, dates with full-width digits, prices, words with
// an ASCII prefix), each saved as UTF-8, EUC-JP and Shift-JIS, and the
// Shift-JIS texts that look like another encoding and must stay Shift-JIS.
// Each encoding's hit rate is printed, so a change of the weights shows what
// it gains and loses.
#include "platform/encodings/recognition.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

std::string Convert(const std::string& utf8, const char* to) {
    iconv_t cd = iconv_open(to, "UTF-8");
    EXPECT_NE(cd, iconv_t(-1));
    std::string out(utf8.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size();
    char* o = out.data();
    size_t out_left = out.size();
    EXPECT_NE(iconv(cd, &in, &in_left, &o, &out_left), size_t(-1)) << utf8 << " has no " << to << " form";
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

DocumentEncoding Recognise(const std::string& bytes) {
    return RecognizeEncoding(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()).encoding;
}

// The phrases whose EUC-JP form is not told from Shift-JIS: one kanji after
// ASCII, its two bytes as good two half-width katakana (用 is ﾍﾑ, 版 ﾈﾇ).
// The evidence is even, and in doubt a file stays Shift-JIS.
const char* const EUC_JP_EVEN[] = {"PC用", "Web版"};

const char* const PHRASES[] = {
    // Greetings and short sentences.
    "こんにちは",
    "おはようございます",
    "ありがとう",
    "さようなら",
    "よろしくお願いします",
    "おやすみなさい",
    "すみません",
    "今日は雨",
    "漢字テスト",
    "買い物",
    "明日",
    "了解です",
    "また明日ね。",
    "会議は３時から",
    "お疲れさまでした！",
    "猫",
    "あ",
    "ア",
    // Names and places.
    "山田太郎",
    "田中",
    "佐藤花子",
    "鈴木一郎",
    "高橋様",
    "伊藤さん",
    "東京",
    "大阪",
    "京都",
    "北海道",
    "日本",
    "名古屋駅",
    "福岡県",
    "渋谷区",
    "富士山",
    // Dates and prices.
    "２０２４年１月１日",
    "１２月２５日",
    "令和６年",
    "月曜日",
    "１，２８０円",
    "税込５００円",
    "価格：３００円",
    "￥９８０",
    // Words with an ASCII prefix.
    "PC用",
    "Web版",
    "USBメモリ",
    "TODOリスト",
    "メモ：牛乳",
    "Re: 会議の件",
    "ver2の仕様",
};

// Shift-JIS that another reading would fit, as it stands in old PC text.
const char* const SHIFT_JIS_LOOK_ALIKES[] = {
    // Half-width katakana lines (read as EUC-JP they are kanji, and some
    // pairs are valid UTF-8).
    "ｶﾀｶﾅ",
    "ﾃﾞｰﾀ",
    "ｺﾝﾆﾁﾊ",
    "ﾃｽﾄ",
    "ｱｲｳｴｵ",
    "ﾒﾓ",
    "ｶﾞｲﾄﾞ",
    "ﾃﾚﾋﾞ",
    "ﾗｼﾞｵ",
    "ｺｰﾋｰ",
    "ﾊﾟｿｺﾝ",
    "ｿﾌﾄ ﾊﾞﾝｸ",
    "ﾃｽ",
    "ﾊｲ",
    "ｲｲｴ",
    "ﾈｺ",
    "ｳﾐ",
    "ﾔﾏ",
    "ｶﾜ",
    "ﾒｰﾙ",
    "ﾎﾞｰﾙ",
    "ｾｲｶｲ",
    "ﾘｽﾄ",
    "ﾒﾆｭｰ",
    "ﾌｧｲﾙ",
    "ﾔﾏﾀﾞ ﾀﾛｳ",
    "ﾄｳｷｮｳ",
    "ﾄﾞｳｿﾞ ﾖﾛｼｸ",
    // Symbol lines.
    "■□◆◇",
    "★☆★☆",
    "※注意",
    "〒100-0001",
    "→←↑↓",
    "○×△",
    "①②③",
    "♪♪",
    "━━━━",
    // A few kanji between ASCII words, level 2 among them.
    "Tokyo 東京 2024",
    "PC 漢字",
    "No.1 品質",
    "ABC 險郁葵 DEF",
    "險郁葵",
    "險險",
    "Hello 亞 World",
};

struct HitRate {
    int hits = 0;
    int cases = 0;
};

void Report(const char* what, const HitRate& rate) {
    std::printf("recognised as %s: %d of %d\n", what, rate.hits, rate.cases);
}

TEST(ShortNotes, EachEncodingOfEveryPhraseIsRecognised) {
    struct Form {
        const char* name;
        const char* iconv_name;  // nullptr: the UTF-8 of the source
        DocumentEncoding want;
        HitRate rate;
    } forms[] = {{"UTF-8", nullptr, ENCODING_UTF8, {}},
                 {"EUC-JP", "EUC-JP", ENCODING_EUC_JP, {}},
                 {"Shift-JIS", "CP932", ENCODING_SHIFT_JIS, {}}};
    for (const char* phrase : PHRASES) {
        for (Form& form : forms) {
            std::string bytes = form.iconv_name == nullptr ? phrase : Convert(phrase, form.iconv_name);
            DocumentEncoding got = Recognise(bytes);
            bool hit = got == form.want;
            bool even = form.want == ENCODING_EUC_JP &&
                        std::find_if(std::begin(EUC_JP_EVEN), std::end(EUC_JP_EVEN), [&](const char* text) {
                            return std::string(text) == phrase;
                        }) != std::end(EUC_JP_EVEN);
            if (even)
                EXPECT_EQ(got, ENCODING_SHIFT_JIS) << phrase << " in EUC-JP is even evidence: Shift-JIS";
            else
                EXPECT_TRUE(hit) << phrase << " in " << form.name << " is taken for another encoding";
            form.rate.hits += hit;
            form.rate.cases++;
        }
    }
    for (const Form& form : forms) Report(form.name, form.rate);
}

TEST(ShortNotes, ShiftJisLookAlikesStayShiftJis) {
    HitRate rate;
    for (const char* text : SHIFT_JIS_LOOK_ALIKES) {
        bool hit = Recognise(Convert(text, "CP932")) == ENCODING_SHIFT_JIS;
        EXPECT_TRUE(hit) << text << " in Shift-JIS is taken for another encoding";
        rate.hits += hit;
        rate.cases++;
    }
    Report("Shift-JIS (look-alikes)", rate);
}

}  // namespace
