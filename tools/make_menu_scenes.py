#!/usr/bin/env python3
# Writes content/scenes/menu.json (the carousel of the eight games) and
# content/scenes/progress.json (the player level with the level and store locks) in the app's
# art: framed items, padlock overlays, video and level badges, panel dialogs. The item table
# itself is content/data/menu_items.json. Run from anywhere; commit the result.
import json
import os

SCENES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes")

OUT = "#3b1a8c"
def label(text, size, **kw):
    s = {"text": text, "size": size}; s.update(kw)
    return {"type": "Label", "settings": s}
def title_label(text, size, fontSize, **kw):
    return label(text, size, fontSize=fontSize, outlineColor=OUT, outlineWidth=8, shadowColor="#1a0b4a80", **kw)
def img(size, sprite=None, **kw):
    s = {"size": size}
    if sprite: s["sprite"] = sprite
    s.update(kw)
    return {"type": "Image", "settings": s}
def button(size, target, method, component=None):
    c = {"target": target, "method": method}
    if component: c["component"] = component
    return {"type": "Button", "settings": {"size": size, "clickList": [c]}}
def background():
    return {"name": "Background", "position": [540, 960], "components": [img([1080, 1920], "sprites/background.png", depth=-10)]}
def info_panel():
    return {"name": "InfoPanel", "active": False, "position": [540, 960],
            "components": [{"type": "ModalBackdrop"}],
            "children": [
                {"name": "Panel", "components": [img([900, 640], "sprites/panel.png", border=64)]},
                {"name": "Ribbon", "position": [0, 280], "components": [img([620, 150], "sprites/button_orange.png", border=48, depth=1)]},
                {"name": "Title", "position": [0, 285], "components": [label("Locked", [560, 120], fontSize=68, outlineColor="#a34a05", outlineWidth=7, depth=2)]},
                {"name": "Message", "position": [0, 40], "components": [label("", [760, 260], fontSize=64, color="#4b2aa8", depth=1)]},
                {"name": "Close", "position": [0, -210], "components": [
                    img([340, 130], "sprites/button_green.png", border=48, colliderEnabled=True, depth=2),
                    {"type": "ClosePopup", "settings": {"popup": "Canvas/InfoPanel"}}],
                 "children": [{"name": "Text", "components": [label("OK", [300, 110], fontSize=60, outlineColor="#146b2e", outlineWidth=6, depth=3)]}]}]}
def informer_window():
    return {"name": "InformerWindow", "active": False, "position": [540, 960],
            "components": [{"type": "ModalBackdrop"},
                           {"type": "SimpleInformerWindow", "settings": {"textLabel": "Canvas/InformerWindow/Text"}}],
            "children": [
                {"name": "Panel", "components": [img([860, 480], "sprites/panel.png", border=64)]},
                {"name": "Text", "position": [0, 60], "components": [label("", [740, 200], fontSize=64, color="#4b2aa8", depth=1)]},
                {"name": "Ok", "position": [0, -140], "components": [
                    img([340, 130], "sprites/button_green.png", border=48, depth=2),
                    button([340, 130], "Canvas/InformerWindow", "BtnOk"),
                    label("OK", [300, 110], fontSize=60, outlineColor="#146b2e", outlineWidth=6, depth=3)]}]}
def level_box(y, manager=True):
    return {"name": "LevelBox", "position": [540, y], "children": [
        {"name": "Level", "components": [label("", [500, 100], fontSize=64, color="#ffd24aff", outlineColor=OUT, outlineWidth=8)]},
        {"name": "Bar", "position": [0, -80], "components": [
            {"type": "ProgressSlider", "settings": {"size": [620, 44], "color": "#ffd24aff"}}]}]}
def lock_parts(p, W, H, badgeY):
    return [
        {"name": "Lock", "components": [
            img([W, H], shape="RoundedRect", cornerRadius=36, color="#1a0b4aa8", depth=2),
            button([W, H], p, "ShowLockDialog", "LockItemSimple")],
         "children": [{"name": "Padlock", "position": [0, 40], "components": [img([int(W * 0.38), int(W * 0.38)], "sprites/lock.png", preserveAspect=True, depth=4)]}]},
        {"name": "Videos", "position": [0, badgeY], "children": [
            {"name": "Count", "components": [img([220, 96], "sprites/button_pink.png", border=40, depth=5)], "children": [
                {"name": "Watch", "position": [-52, 0], "components": [img([76, 76], "sprites/video.png", preserveAspect=True, depth=6)]},
                {"name": "Text", "position": [38, 0], "components": [label("", [110, 80], fontSize=54, outlineColor=OUT, outlineWidth=6, depth=6)]}]}]},
        {"name": "Level", "position": [0, badgeY], "components": [img([min(W, 400), 96], "sprites/button_blue.png", border=40, depth=5)], "children": [
            {"name": "Text", "components": [label("", [min(W, 400) - 40, 80], fontSize=44, color="#ffd24aff", outlineColor=OUT, outlineWidth=6, depth=6)]}]},
    ]
def number(W, H):
    return {"name": "Number", "position": [-W // 2 + 30, H // 2 - 30], "components": [
        img([76, 76], "sprites/badge.png", depth=7), label("", [60, 60], fontSize=40, outlineColor="#8c1a3b", outlineWidth=5, depth=8)]}
def dump(name, scene):
    open(os.path.join(SCENES, name), "w").write(json.dumps(scene, indent=1, ensure_ascii=False) + "\n")


def menu():
    games = [("Gem Swap", "gemswap"), ("Hop Run", "hoprun"), ("Card Pairs", "pairs"), ("Stack Up", "stackup"),
             ("Gem Swap Pro", "gemswap"), ("Hop Run Turbo", "hoprun"), ("Card Pairs XL", "pairs"), ("Stack Up Rush", "stackup")]
    W, H, GAP = 480, 640, 540
    items = []
    for i, (title, game) in enumerate(games):
        name = f"Item{i + 1}"
        p = "Canvas/View/Items/" + name
        tex = {"name": f"menu-preview-{i + 1}", "width": 120, "height": 160}
        items.append({"name": name, "position": [i * GAP, 0],
            "components": [
                img([W, H]),
                button([W, H], p, "Open", "OpenScene"),
                {"type": "LockItemSimple", "settings": {
                    "lockUI": p + "/Lock", "videoCountUI": p + "/Videos",
                    "videosLeftLabel": p + "/Videos/Count/Text", "levelReachedUI": p + "/Level",
                    "levelReachLabel": p + "/Level/Text"}},
                {"type": "OpenScene", "settings": {"sceneName": "game", "useAD": True}},
                {"type": "SelectItemUI", "settings": {"videoPlayer": p + "/Preview", "videoTexture": p + "/Preview",
                    "itemIcon": p, "videoTextureAlphaTween": p + "/Preview"}},
                {"type": "SelectItemAnimation"}],
            "children": [number(W, H),
                {"name": "Preview", "components": [
                    {"type": "TextureWidget", "settings": {"size": [W, H], "depth": 1, "texture": tex}},
                    {"type": "VideoPlayer", "settings": {"targetTexture": tex, "isLooping": True}},
                    {"type": "AlphaTween", "settings": {"from": 1, "to": 0, "duration": 0.3}}]},
                {"name": "Frame", "components": [img([W + 24, H + 24], "sprites/item_frame.png", border=48, depth=3)]},
            ] + lock_parts(p, W, H, -H // 2 + 90) + [
                {"name": "Caption", "position": [0, -H // 2 - 70], "components": [title_label(title, [W + 40, 90], 56)]},
            ]})

    scene = {"objects": [
        {"name": "Analytics", "components": [{"type": "Analytics", "settings": {"dntDestroyOnLoad": True}}]},
        {"name": "Ads", "components": [
            {"type": "AdsManager", "settings": {"useLogging": True, "dntDestroyOnLoad": True,
                "timeBetweenIntBanner": 60, "bannerID": "5f0c2a9d81e3b746",
                "interstitialID": "a13e7c05d29f48b6", "rewardedID": "c6b4e2817f0d9a35"}},
            {"type": "MediationAdsProvider", "settings": {"mediationSdkKey": "simulated-network-key", "adsManager": "Ads"}}]},
        {"name": "Review", "components": [{"type": "GPP_Review", "settings": {"dntDestroyOnLoad": True}}]},
        {"name": "Controllers", "components": [
            {"type": "AudioSource"},
            {"type": "SoundPlayer", "settings": {"loopSoundSource": "Controllers"}},
            {"type": "InfoWindow", "settings": {"infoWindow": "Canvas/InfoPanel",
                "titleLabel": "Canvas/InfoPanel/Title", "messageLabel": "Canvas/InfoPanel/Message"}},
            {"type": "PlayerLevelManager", "settings": {"isGame": False,
                "lvlLabel": "Canvas/LevelBox/Level", "lvlSlider": "Canvas/LevelBox/Bar",
                "lvlsData": "data/player_levels.json"}},
            {"type": "SelectManager", "settings": {"uCoC": "Canvas/View/Items",
                "lockItemsData": "data/menu_items.json",
                "selectItems": ["Canvas/View/Items/Item%d" % (i + 1) for i in range(len(games))]}}]},
        {"name": "Canvas", "children": [
            background(),
            {"name": "Title", "position": [540, 1770], "components": [title_label("minihub", [900, 150], 110)]},
            level_box(1610),
            {"name": "View", "position": [540, 1020], "children": [
                {"name": "Items", "components": [{"type": "CenterOnChild"}], "children": items}]},
            {"name": "Hint", "position": [540, 400], "components": [label("Drag to choose a game, tap to play", [1000, 70], fontSize=44, shadowColor="#1a0b4a80")]},
            # The store screen (its own scene, made by tools/make_store_scene.py).
            {"name": "Shop", "position": [540, 270], "components": [
                {"type": "OpenScene", "settings": {"sceneName": "store", "useSceneParameter": False}},
                img([420, 130], "sprites/button_green.png", border=48),
                {"type": "Button", "settings": {"size": [420, 130], "clickList": [
                    {"target": "Canvas/Shop", "component": "OpenScene", "method": "Open"}]}},
                label("Shop", [380, 110], fontSize=60, outlineColor="#146b2e", outlineWidth=6, depth=1)]},
            info_panel(),
        ]},
    ]}
    dump("menu.json", scene)


def progress():
    W, H = 280, 340
    def carousel_item(name, x, lock, caption):
        p = "Canvas/Items/" + name
        settings = {"lockUI": p + "/Lock", "videoCountUI": p + "/Videos",
                    "videosLeftLabel": p + "/Videos/Count/Text", "levelReachedUI": p + "/Level",
                    "levelReachLabel": p + "/Level/Text", "lvlValuePrefKey": "PlayerLvl"}
        settings.update(lock)
        return {"name": name, "position": [x, 0],
                "components": [img([W, H], "sprites/item_icon.png"),
                               {"type": "LockItemSimple", "settings": settings}],
                "children": [number(W, H),
                             {"name": "Frame", "components": [img([W + 20, H + 20], "sprites/item_frame.png", border=48, depth=3)]}]
                            + lock_parts(p, W, H, -H // 2 - 60)
                            + [{"name": "Caption", "position": [0, -H // 2 - 150], "components": [title_label(caption, [320, 70], 44)]}]}

    def store_item(name, x, index, level):
        p = "Canvas/Store/" + name
        return {"name": name, "position": [x, 0],
                "components": [img([220, 220], "sprites/item_icon.png", colliderEnabled=True),
                               button([220, 220], p, "ShowLockDialog", "SM_StoreItem"),
                               {"type": "SM_StoreItem", "settings": {
                                   "typeLock": "LevelRached", "lockOnStart": True, "itemIndex": index,
                                   "prefabPrefix": "store_", "localLockUI": p + "/Lock",
                                   "useCurrecnyIcon": False, "lvlToUnlock": level,
                                   "colorUnlocked": "#ffffffff", "colorLocked": "#808080ff",
                                   "getUI": p + "/Get", "activeIUI": p + "/Active"}}],
                "children": [
                    {"name": "Frame", "components": [img([240, 240], "sprites/item_frame.png", border=48, depth=1)]},
                    {"name": "Lock", "position": [80, 80], "components": [img([90, 90], "sprites/lock.png", preserveAspect=True, depth=2)]},
                    {"name": "Get", "active": False, "position": [0, -160], "components": [
                        img([200, 80], "sprites/button_green.png", border=36, depth=2),
                        label("GET", [180, 70], fontSize=44, outlineColor="#146b2e", outlineWidth=5, depth=3)]},
                    {"name": "Active", "active": False, "position": [0, -160], "components": [
                        img([220, 80], "sprites/button_orange.png", border=36, depth=4),
                        label("OWNED", [200, 70], fontSize=44, outlineColor="#a34a05", outlineWidth=5, depth=5)]},
                    {"name": "Need", "position": [0, 150], "components": [title_label("Level %d" % level, [240, 60], 40)]},
                ]}

    scene = {"objects": [
        {"name": "Analytics", "components": [{"type": "Analytics", "settings": {"dntDestroyOnLoad": True}}]},
        {"name": "Ads", "components": [
            {"type": "AdsManager", "settings": {"useLogging": True, "dntDestroyOnLoad": True,
                "timeBetweenIntBanner": 60, "bannerID": "5f0c2a9d81e3b746",
                "interstitialID": "a13e7c05d29f48b6", "rewardedID": "c6b4e2817f0d9a35"}},
            {"type": "MediationAdsProvider", "settings": {"mediationSdkKey": "simulated-network-key", "adsManager": "Ads"}}]},
        {"name": "Controllers", "components": [
            {"type": "AudioSource"},
            {"type": "SoundPlayer", "settings": {"loopSoundSource": "Controllers"}},
            {"type": "InfoWindow", "settings": {"infoWindow": "Canvas/InfoPanel",
                "titleLabel": "Canvas/InfoPanel/Title", "messageLabel": "Canvas/InfoPanel/Message"}},
            {"type": "SimpleInformer", "settings": {"informerWindow": "Canvas/InformerWindow"}},
            {"type": "PlayerLevelManager", "settings": {"isGame": False,
                "lvlLabel": "Canvas/LevelBox/Level", "lvlSlider": "Canvas/LevelBox/Bar",
                "lvlsData": "data/player_levels.json"}}]},
        {"name": "Canvas", "children": [
            background(),
            {"name": "Title", "position": [540, 1780], "components": [title_label("Progress", [900, 140], 100)]},
            level_box(1620),
            {"name": "Hint", "position": [540, 1440], "components": [label("Play a game to earn experience", [1000, 64], fontSize=44, shadowColor="#1a0b4a80")]},
            {"name": "Items", "position": [0, 1120], "children": [
                carousel_item("Video", 200, {"itemIndex": 1, "lockType": "VideoCount", "videosToUnlock": 3}, "3 videos"),
                carousel_item("Level", 540, {"itemIndex": 2, "lockType": "LevelReached", "lvlToUnlock": 3}, "Level lock"),
                carousel_item("Free", 880, {"itemIndex": 3, "lockType": "Free"}, "Free")]},
            {"name": "StoreTitle", "position": [540, 660], "components": [title_label("Store", [600, 110], 76)]},
            {"name": "Store", "position": [0, 420], "children": [
                store_item("Hat", 340, 1, 4), store_item("Crown", 740, 2, 8)]},
            info_panel(),
            informer_window(),
        ]},
    ]}
    dump("progress.json", scene)


if __name__ == "__main__":
    menu()
    progress()
