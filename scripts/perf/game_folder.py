"""A game folder of its own for the Python measuring scripts (game-folder.sh
does the same for the shell ones): the data linked in, "game.ini" copied with
its screen mode byte set. The caller removes the folder."""
import os
import tempfile


def make_game_folder(data, mode, name):
    folder = tempfile.mkdtemp(prefix=f"torvane_{name}_")
    for entry in os.listdir(data):
        if entry == "game.ini" or entry.startswith("."):
            continue
        os.symlink(os.path.abspath(os.path.join(data, entry)), os.path.join(folder, entry))
    with open(os.path.join(data, "game.ini"), "rb") as f:
        settings = bytearray(f.read())
    settings[0] = mode
    with open(os.path.join(folder, "game.ini"), "wb") as f:
        f.write(settings)
    return folder
