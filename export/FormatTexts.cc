/*
 * Fills the ExportTexts of each format; the HTML header already opens the first row and cell, so
 * each separator only has to close one and open the next.
 */
#include "export/FormatTexts.h"

#include "export/Escaping.h"

ExportTexts SeparatedValuesTexts() { return {"", "\t", " ", "\n", "", false}; }

ExportTexts CommaSeparatedTexts() { return {"", ",", "", "\r\n", "\r\n", false}; }

ExportTexts HtmlTableTexts(std::string_view title) {
  ExportTexts texts;
  texts.header = "<HTML>\n<HEAD>\n<TITLE>";
  AppendHtmlEscaped(texts.header, title);
  texts.header += "</TITLE>\n</HEAD>\n<BODY>\n<TABLE BORDER=1>\n<TR><TD>";
  texts.separator = "</TD><TD>";
  texts.emptyField = "&nbsp;";
  texts.rowSeparator = "</TD></TR>\n<TR><TD>";
  texts.footer = "</TD></TR>\n</BODY>\n</HTML>";
  texts.html = true;
  return texts;
}
