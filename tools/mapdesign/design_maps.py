#!/usr/bin/env python3
"""Drafts the level content from a seed and writes it where the game reads it:

  src/campaign/CampaignLayouts.cpp   the built-in layouts of worlds 1 to 5
                                     and the bonus levels
  res/mapfiles/221.txt .. 300.txt    campaign world 6
  res/mapfilesquest/1..30.txt        the robot quest
  res/mapfilesquest2/1..30.json      the medieval quest

Every draft passes the checks of its kind (sizes, the legend, a start that
reaches every cell it must by walking or blasting, doors that can open,
enough keys, monsters and bricks for the objectives) before it is written;
a draft that fails is drafted again with the next seed. The files written
are the content of the game: they may be edited by hand afterwards, and the
content test checks them again through the game's own readers.

Usage: design_maps.py [--seed N] [--root DIR] [--only campaign|world6|robot|medieval]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import board as B  # noqa: E402
import campaign  # noqa: E402

CPP_HEADER = '''// The built-in layouts of the level table: eleven rows of cell bytes per
// level (the legend is in CampaignLevels.cpp). Bytes without a printable
// character are octal escapes: monster kinds 1 to 28, portals 129 to 158 and
// the switch-driven cells 164, 196, 197, 228, 229.
//
// Drafted by tools/mapdesign/design_maps.py and checked by the content test.
#include <map>

#include "campaign/CampaignLevels.h"

namespace {

const std::map<int, MapRows>& layouts() {
    static const std::map<int, MapRows> all = {
'''

CPP_FOOTER = '''    };
    return all;
}

}  // namespace

const MapRows* getBuiltInLayout(int level) {
    auto it = layouts().find(level);
    return it == layouts().end() ? nullptr : &it->second;
}

const std::vector<LayoutWidth>& getBuiltInLayoutWidths() {
    static const std::vector<LayoutWidth> widths = {
%s
    };
    return widths;
}
'''


def write_campaign(root, boards):
    lines = [CPP_HEADER]
    for level in sorted(boards):
        lines.append('        {%d,\n         {{\n' % level)
        for row in boards[level].rows_bytes():
            lines.append('             %s,\n' % B.cpp_string(row))
        lines.append('         }}},\n')
    widths = ',\n'.join('        {%d, %d}' % (level, campaign.WIDTHS[level]) for level in sorted(campaign.WIDTHS))
    lines.append(CPP_FOOTER % widths)
    path = os.path.join(root, 'src', 'campaign', 'CampaignLayouts.cpp')
    with open(path, 'w') as f:
        f.write(''.join(lines))
    print('wrote %s (%d layouts)' % (path, len(boards)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--seed', type=int, default=20)
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
    parser.add_argument('--only', choices=['campaign', 'world6', 'robot', 'medieval'])
    parser.add_argument('--show', type=int, help='print one drafted level and its problems')
    args = parser.parse_args()
    if args.show:
        import random
        board = campaign.draft(args.show, random.Random(args.seed))
        for row in board.rows_bytes():
            print(B.text_row(row))
        print(campaign.check(args.show, board))
        return
    if args.only in (None, 'campaign'):
        write_campaign(args.root, campaign.design_all(args.seed))
    if args.only in (None, 'world6'):
        import world6
        world6.write_all(args.root, args.seed)
    if args.only in (None, 'robot'):
        import robotquest
        robotquest.write_all(args.root, args.seed)
    if args.only in (None, 'medieval'):
        import medievalquest
        medievalquest.write_all(args.root, args.seed)


if __name__ == '__main__':
    main()
