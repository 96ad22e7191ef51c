"""Checks that ARCHITECTURE.md stays true: every path it writes in `code`
exists in the tree, and every name it writes there (`ns::Class::member`,
`function`) is found in the code of the folder its namespace names."""
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
SOURCE_EXTENSIONS = (".h", ".cpp", ".cmake", ".txt", ".py", ".sh")
# The namespace of each code folder.
NAMESPACE_FOLDERS = {"util": "util", "platform": "platform", "notify": "notify",
                     "settings": "settings", "views": "views", "app": "app"}


def source_text(folder):
    texts = []
    for directory, _, files in os.walk(os.path.join(ROOT, folder)):
        if "/build" in directory or "/.git" in directory:
            continue
        for name in files:
            if name.endswith(SOURCE_EXTENSIONS):
                with open(os.path.join(directory, name), encoding="utf-8", errors="replace") as f:
                    texts.append(f.read())
    return "\n".join(texts)


def problems_in(page, code_of):
    problems = []
    for token in sorted(set(re.findall(r"`([^`\n]+)`", page))):
        name = token.removesuffix("()")
        if name.startswith("/") or "*" in name:
            continue  # a system path, or a pattern of names
        if "/" in name:
            if not os.path.exists(os.path.join(ROOT, name)):
                problems.append(f"path {token} does not exist")
        elif "::" in name:
            parts = name.split("::")
            folder = NAMESPACE_FOLDERS.get(parts[0])
            if folder is None:
                problems.append(f"{token}: no folder holds namespace {parts[0]}")
                continue
            code = code_of(folder)
            for part in parts[1:]:
                if not re.search(rf"\b{re.escape(part)}\b", code):
                    problems.append(f"{token}: {part} is not in {folder}/")
        elif not os.path.exists(os.path.join(ROOT, name)):
            if not re.search(rf"(?<![\w.]){re.escape(name)}(?![\w])", code_of("")):
                problems.append(f"{token} is neither a file nor found in the code")
    return problems


def main():
    with open(os.path.join(ROOT, "ARCHITECTURE.md"), encoding="utf-8") as f:
        page = f.read()
    cache = {}

    def code_of(folder):
        if folder not in cache:
            cache[folder] = source_text(folder)
        return cache[folder]

    problems = problems_in(page, code_of)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
