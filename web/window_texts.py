#!/usr/bin/python3
"""window_texts.py OUTPUT [CATALOGUE...]

Writes OUTPUT, a script for the page: VELMORA_WINDOW_TEXTS, the window's own texts (the
messages of the main window, TForm1, and of the custom style's dialog, TFormStyle) in each
language of the window's catalogues (window/translations/velmora_LANG.ts), as
{LANG: {English: translation}}. Unfinished translations are left out.
"""
import json
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree

texts = {}
for catalogue in sys.argv[2:]:
    language = re.fullmatch(r'velmora_(\w+)\.ts', pathlib.Path(catalogue).name).group(1)
    table = texts.setdefault(language, {})
    for context in ElementTree.parse(catalogue).getroot().iter('context'):
        if context.findtext('name') not in ('TForm1', 'TFormStyle'):
            continue
        for message in context.iter('message'):
            translation = message.find('translation')
            if translation is not None and translation.text and not translation.get('type'):
                table[message.findtext('source')] = translation.text
pathlib.Path(sys.argv[1]).write_text(
    '// Made by web/window_texts.py from the window\'s catalogues.\n'
    f'var VELMORA_WINDOW_TEXTS = {json.dumps(texts, ensure_ascii=False, sort_keys=True)};\n', encoding='utf-8')
