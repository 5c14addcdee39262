#!/usr/bin/env python3
"""Turns the teacher's guide (docs/teacher-guide.md) into one HTML page that any Windows browser
opens without extra software, with its pictures in a folder beside it.

    guide-html.py GUIDE.md OUT.html

The guide's Markdown is plain: headings, paragraphs, bulleted and numbered lists (nested by
indentation), tables, fenced code, quotes, and inline code, bold, italics, links and pictures.
That is all this converter knows. A picture is copied into the folder named after the page
(OUT without .html); a link to another Markdown file, which the package does not ship, keeps its
text only. Anything else it meets is kept as text, so a guide written with more Markdown than
this shows its marks rather than losing words.
"""
import html
import pathlib
import re
import shutil
import sys

LIST_ITEM = re.compile(r"^(\s*)([-*+]|\d+[.)])\s+(.*)$")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")
TABLE_RULE = re.compile(r"^\s*\|?\s*:?-{3,}:?\s*(\|\s*:?-{3,}:?\s*)*\|?\s*$")


class Converter:
    def __init__(self, source: pathlib.Path, page: pathlib.Path):
        self.source = source
        self.pictures = page.with_suffix("")  # "Посібник учителя.html" -> "Посібник учителя/"
        self.anchors = {}

    # ---- Inline text

    def inline(self, text: str) -> str:
        # Code spans first, so that nothing inside them is read as marks.
        parts = re.split(r"(`+)(.+?)\1", text)
        out = []
        for index in range(0, len(parts), 3):
            out.append(self.marks(parts[index]))
            if index + 2 < len(parts):
                out.append("<code>" + html.escape(parts[index + 2].strip()) + "</code>")
        return "".join(out)

    def marks(self, text: str) -> str:
        pieces = []
        position = 0
        for match in re.finditer(r"(!?)\[([^\]]*)\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)", text):
            pieces.append(self.emphasis(html.escape(text[position:match.start()], quote=False)))
            pieces.append(self.link(match.group(1) == "!", match.group(2), match.group(3)))
            position = match.end()
        pieces.append(self.emphasis(html.escape(text[position:], quote=False)))
        return "".join(pieces)

    @staticmethod
    def emphasis(text: str) -> str:
        text = re.sub(r"\*\*(.+?)\*\*", r"<strong>\1</strong>", text)
        text = re.sub(r"(?<![\w*])\*(?!\s)(.+?)(?<!\s)\*(?![\w*])", r"<em>\1</em>", text)
        return re.sub(r"(?<!\w)_(?!\s)(.+?)(?<!\s)_(?!\w)", r"<em>\1</em>", text)

    def link(self, picture: bool, label: str, target: str) -> str:
        shown = self.emphasis(html.escape(label, quote=False))
        if re.match(r"^[a-z]+:", target) or target.startswith("#"):
            if picture:
                return f'<img src="{html.escape(target)}" alt="{html.escape(label)}">'
            return f'<a href="{html.escape(target)}">{shown}</a>'
        file = (self.source.parent / target.split("#")[0]).resolve()
        if picture or file.suffix.lower() in (".png", ".jpg", ".jpeg", ".gif", ".svg"):
            if not file.is_file():
                sys.exit(f"guide-html: the picture {target} is missing")
            self.pictures.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(file, self.pictures / file.name)
            src = html.escape(f"{self.pictures.name}/{file.name}")
            if picture:
                return f'<img src="{src}" alt="{html.escape(label)}">'
            return f'<a href="{src}">{shown}</a>'
        return shown  # another document of the sources, not in the package

    def anchor(self, title: str) -> str:
        base = re.sub(r"[^\w\- ]", "", title.lower()).strip().replace(" ", "-") or "section"
        count = self.anchors.get(base, 0)
        self.anchors[base] = count + 1
        return base if count == 0 else f"{base}-{count}"

    # ---- Blocks

    def convert(self, lines: list[str]) -> str:
        out = []
        index = 0
        while index < len(lines):
            line = lines[index]
            if not line.strip():
                index += 1
            elif FENCE.match(line):
                fence = FENCE.match(line).group(1)
                end = index + 1
                while end < len(lines) and not lines[end].strip().startswith(fence):
                    end += 1
                out.append("<pre><code>" + html.escape("\n".join(lines[index + 1:end])) + "</code></pre>")
                index = end + 1
            elif HEADING.match(line):
                hashes, title = HEADING.match(line).groups()
                level = len(hashes)
                plain = re.sub(r"[`*_]", "", title)
                out.append(f'<h{level} id="{self.anchor(plain)}">{self.inline(title)}</h{level}>')
                index += 1
            elif line.lstrip().startswith("|") and index + 1 < len(lines) and TABLE_RULE.match(lines[index + 1]):
                end = index + 2
                while end < len(lines) and lines[end].lstrip().startswith("|"):
                    end += 1
                out.append(self.table(lines[index], lines[index + 2:end]))
                index = end
            elif LIST_ITEM.match(line):
                end = index + 1
                while end < len(lines) and (lines[end].strip() and (LIST_ITEM.match(lines[end]) or lines[end].startswith(" "))):
                    end += 1
                out.append(self.list_block(lines[index:end]))
                index = end
            elif line.startswith(">"):
                end = index
                while end < len(lines) and lines[end].startswith(">"):
                    end += 1
                inner = [re.sub(r"^>\s?", "", quoted) for quoted in lines[index:end]]
                out.append("<blockquote>" + self.convert(inner) + "</blockquote>")
                index = end
            elif re.match(r"^\s*([-*_])(\s*\1){2,}\s*$", line):
                out.append("<hr>")
                index += 1
            else:
                end = index + 1
                while end < len(lines) and lines[end].strip() and not self.starts_block(lines, end):
                    end += 1
                out.append("<p>" + self.inline(" ".join(part.strip() for part in lines[index:end])) + "</p>")
                index = end
        return "\n".join(out)

    @staticmethod
    def starts_block(lines: list[str], index: int) -> bool:
        line = lines[index]
        return bool(FENCE.match(line) or HEADING.match(line) or LIST_ITEM.match(line) or line.startswith(">")
                    or (line.lstrip().startswith("|") and index + 1 < len(lines)
                        and TABLE_RULE.match(lines[index + 1])))

    @staticmethod
    def cells(row: str) -> list[str]:
        row = row.strip()
        row = row[1:] if row.startswith("|") else row
        row = row[:-1] if row.endswith("|") and not row.endswith("\\|") else row
        # A bar inside a code span or escaped is part of the cell.
        cells, current, in_code = [], "", False
        for position, char in enumerate(row):
            if char == "`":
                in_code = not in_code
            if char == "|" and not in_code and (position == 0 or row[position - 1] != "\\"):
                cells.append(current)
                current = ""
            else:
                current += char
        cells.append(current)
        return [cell.strip().replace("\\|", "|") for cell in cells]

    def table(self, header: str, rows: list[str]) -> str:
        out = ["<table>", "<tr>" + "".join(f"<th>{self.inline(c)}</th>" for c in self.cells(header)) + "</tr>"]
        for row in rows:
            out.append("<tr>" + "".join(f"<td>{self.inline(c)}</td>" for c in self.cells(row)) + "</tr>")
        out.append("</table>")
        return "\n".join(out)

    def list_block(self, lines: list[str]) -> str:
        # Items as (indent, ordered, text); a continuation line joins the item above it.
        items = []
        for line in lines:
            match = LIST_ITEM.match(line)
            if match:
                items.append([len(match.group(1)), match.group(2)[0].isdigit(), match.group(3).strip()])
            else:
                items[-1][2] += " " + line.strip()
        out, open_lists = [], []  # open_lists: (indent, tag)
        for indent, ordered, text in items:
            tag = "ol" if ordered else "ul"
            while open_lists and indent < open_lists[-1][0]:
                out.append(f"</li></{open_lists.pop()[1]}>")
            if open_lists and indent == open_lists[-1][0]:
                out.append("</li>")
            else:
                out.append(f"<{tag}>")
                open_lists.append((indent, tag))
            out.append("<li>" + self.inline(text))
        while open_lists:
            out.append(f"</li></{open_lists.pop()[1]}>")
        return "".join(out)


STYLE = """
body { font-family: "Segoe UI", Arial, sans-serif; max-width: 56em; margin: 1em auto; padding: 0 1em;
       line-height: 1.45; color: #111; }
code, pre { font-family: Consolas, "Courier New", monospace; }
code { background: #f2f2f2; padding: 0 .2em; }
pre { background: #f2f2f2; padding: .6em; overflow-x: auto; }
pre code { padding: 0; }
table { border-collapse: collapse; margin: .6em 0; }
th, td { border: 1px solid #bbb; padding: .3em .5em; vertical-align: top; text-align: left; }
img { max-width: 100%; }
blockquote { border-left: 4px solid #ccc; margin-left: 0; padding-left: 1em; color: #333; }
"""


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit("usage: guide-html.py GUIDE.md OUT.html")
    source, page = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    lines = source.read_text(encoding="utf-8").splitlines()
    title = next((HEADING.match(line).group(2) for line in lines if HEADING.match(line)), source.stem)
    converter = Converter(source, page)
    if converter.pictures.exists():
        shutil.rmtree(converter.pictures)
    body = converter.convert(lines)
    page.write_text(
        "<!DOCTYPE html>\n<html lang=\"uk\">\n<head>\n<meta charset=\"utf-8\">\n"
        f"<title>{html.escape(re.sub(r'[`*_]', '', title))}</title>\n<style>{STYLE}</style>\n</head>\n"
        f"<body>\n{body}\n</body>\n</html>\n",
        encoding="utf-8", newline="\r\n")


if __name__ == "__main__":
    main()
