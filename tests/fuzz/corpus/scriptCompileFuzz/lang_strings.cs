// Script string functions: units, searches, comparisons and changes.
function t(%label, %value) { echo(%label @ "=[" @ %value @ "]"); }
t("count", getWordCount("") SPC getWordCount(" ") SPC getWordCount("a  b") SPC getWordCount("a b "));
t("word", getWord("a  b", 1) @ "|" @ getWord("a  b", 2) @ "|" @ getWord("a b", 5) @ "|" @ getWord("a b", -1));
t("words", getWords("a b c", 1) @ "|" @ getWords("a b c", 2, 1) @ "|" @ getWords("a b ", 0));
t("field", getField("a b\tc", 0) @ "|" @ getRecord("x\ny", 1));
t("set", setWord("a b c", 1, "X") @ "|" @ setWord("", 2, "X") @ "|" @ setWord("a", 2, "X") @ "|" @ setWord("a b", -1, "X"));
t("remove", removeWord("a b c", 1) @ "|" @ removeWord("a b", 2) @ "|" @ removeWord("a b c", 2));
t("stars", getStars("a*b*c", 1) @ "|" @ getStars("a*b*c", 1, -1) @ "|" @ setStar("a*b", 3, "z"));
t("parts", getDash("a-b", 1) SPC getDotCount("a.b.c") SPC getPathPart("x/y/z", 2));
t("rest", restWords("one two  three") @ "|" @ firstWord("one two"));
t("match", strIsMatchExpr("*.cs", "main.CS") SPC strIsMatchExpr("*.cs", "main.CS", true) SPC strIsMatchExpr("a?c", "abc") SPC strIsMatchExpr("a*", "") SPC strIsMatchExpr("*", ""));
t("multi", strIsMatchMultipleExpr("*.gui\t*.cs", "x.cs") SPC strIsMatchMultipleExpr("", "x"));
t("nat", strnatcmp("img12", "img10") SPC strnatcmp("img2", "img10") SPC strinatcmp("A1", "a1") SPC strnatcmp("1.01", "1.1"));
t("cmp", strcmp("a", "b") SPC strcmp("b", "a") SPC strcmp("a", "a") SPC (stricmp("ABC", "abc") == 0));
t("repeat", strrepeat("ab", 2, "") @ "|" @ strrepeat("ab", 0, "") @ "|" @ strrepeat("a", 3, "-") @ "|" @ strrepeat("a", -2, "-"));
t("prefix", startsWith("Foo", "") SPC startsWith("Foo", "f") SPC startsWith("Foo", "f", true) SPC endsWith("", "") SPC endsWith("Hello", "LLO") SPC endsWith("Hello", "LLO", true));
t("trailing", getTrailingNumber("test123") SPC getTrailingNumber("test") SPC getTrailingNumber("a-7") SPC stripTrailingNumber("item 12") @ "|" @ stripTrailingNumber("test_5"));
t("format", strformat("%d%%", "12.7") @ "|" @ strformat("%.2f", "1") @ "|" @ strformat("%5.1f", "2.25"));
t("badformat", strformat("%s", "x"));
t("chrpos", strchrpos("test", "t", 1) SPC strrchrpos("test", "t", 3) SPC strrchrpos("test", "e", 2) SPC strchrpos("test", "t", 9));
t("number", isLikelyANumber("-5") SPC isLikelyANumber("+5") SPC isLikelyANumber(" 5"));
t("sanitize", sanitizeStripChars("a-b c", "abc") @ "|" @ stripChars("a-b c", "- "));
t("substr", getSubStr("foobar", 1, 2) @ "|" @ getSubStr("foobar", 2) @ "|" @ getSubStr("foobar", 1, -2) @ "|" @ getSubStr("foobar", 9, 1));
t("badsubstr", getSubStr("foobar", -1, 2));
t("replace", strreplace("aaa", "aa", "b") @ "|" @ strreplace("abc", "", "x"));
t("search", strstr("hello", "ll") SPC strstr("hello", "") SPC strpos("abcabc", "c", 3) SPC strpos("abc", "x") SPC strpos("abc", "", 3));
t("chr", strchr("hello", "l") @ "|" @ strrchr("hello", "l") @ "|" @ strchr("hello", "z"));
t("case", strupr("MiXed") SPC strlwr("MiXed"));
t("trim", "[" @ ltrim("  a  ") @ "][" @ rtrim("  a  ") @ "][" @ trim(" \t a \n") @ "]");
t("escape", expandEscape("a\tb\"c") @ "|" @ collapseEscape("x\\ty"));
t("asc", strasc("A") SPC strasc("") SPC strasc("\xc3\xa9"));
t("alnum", isalnum("a1!", 1) SPC isalnum("a1!", 2) SPC isalnum("a", 5) SPC isspace("a b", 1));
t("paths", getPathFileName("art/gui/x.png") SPC getPathFileExt("art/gui/x.png") SPC getPathBasepath("art/gui/x.png"));
t("detag", detag("plain") SPC getTag("plain"));
function tokens(%text)
{
   while (%text !$= "")
   {
      %text = nextToken(%text, "tok", ", ");
      %out = %out @ "<" @ %tok @ ">";
   }
   return %out;
}
t("tokens", tokens("a, b,,c"));
%long = strrepeat("x", 3000, "");
t("long", strlen(setWord(%long, 1, "y")) SPC strlen(getWord(%long, 0)) SPC strlen(removeWord(%long SPC "z", 1)));
