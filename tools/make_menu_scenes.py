#!/usr/bin/env python3
# Writes content/scenes/menu.json (the carousel of the eight games) and
# content/scenes/progress.json (the player level with the level and store locks) in the app's
# art: framed items, padlock overlays, video and level badges, panel dialogs. The carousel's
# items, the chests and the progress screen's items are prefabs (content/prefabs/CarouselItem,
# MenuChest, LevelLockItem, LevelStoreItem), written here too and placed with overrides. The
# item table itself is content/data/menu_items.json. Run from anywhere; commit the result.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from scene_json import place, write_prefab, write_scene  # noqa: E402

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
            "components": [{"type": "ModalBackdrop"},
                           {"type": "BackButtonHandler", "settings": {"onBack": [
                               {"target": "Controllers", "component": "InfoWindow", "method": "CloseInfoWindow"}]}}],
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
def lock_parts(p, W, H, badgeY, pill=None):
    pill = pill or min(W, 400)  # the width of the level pill
    return [
        {"name": "Lock", "components": [
            img([W, H], shape="RoundedRect", cornerRadius=36, color="#1a0b4aa8", depth=2),
            button([W, H], p, "ShowLockDialog", "LockItemSimple")],
         "children": [{"name": "Padlock", "position": [0, 40], "components": [img([int(W * 0.38), int(W * 0.38)], "sprites/lock.png", preserveAspect=True, depth=4)]}]},
        # The video pill: the camera in the middle, the count ("x3", none for the last video)
        # riding on its right end, so the pill reads whole with or without it.
        {"name": "Videos", "position": [0, badgeY], "children": [
            {"name": "Count", "components": [img([150, 96], "sprites/button_pink.png", border=40, depth=5)], "children": [
                {"name": "Watch", "components": [img([76, 76], "sprites/video.png", preserveAspect=True, depth=6)]},
                {"name": "Text", "position": [92, 30], "components": [label("", [100, 70], fontSize=50, outlineColor=OUT, outlineWidth=7, depth=7)]}]}]},
        {"name": "Level", "position": [0, badgeY], "components": [img([pill, 96], "sprites/button_blue.png", border=40, depth=5)], "children": [
            {"name": "Text", "components": [label("", [pill - 40, 80], fontSize=44, color="#ffd24aff", outlineColor=OUT, outlineWidth=6, depth=6)]}]},
    ]
def number(W, H):
    return {"name": "Number", "position": [-W // 2 + 30, H // 2 - 30], "components": [
        img([76, 76], "sprites/badge.png", depth=7), label("", [60, 60], fontSize=40, outlineColor="#8c1a3b", outlineWidth=5, depth=8)]}


ADS = {"name": "Ads", "components": [
    {"type": "AdsManager", "settings": {"useLogging": True, "dntDestroyOnLoad": True,
        "timeBetweenIntBanner": 60, "bannerID": "5f0c2a9d81e3b746",
        "interstitialID": "a13e7c05d29f48b6", "rewardedID": "c6b4e2817f0d9a35"}},
    {"type": "MediationAdsProvider", "settings": {"mediationSdkKey": "simulated-network-key", "adsManager": "Ads"}}]}
SOUNDS = {"successSound": "Resources/Sounds/success.ogg", "denySound": "Resources/Sounds/deny.wav",
          "addRewardSound": "Resources/Sounds/add_reward.flac", "spentMoneySound": "Resources/Sounds/spent_money.wav",
          "openWindowSound": "Resources/Sounds/open_window.ogg"}
GREEN_OUT, PINK_OUT, ORANGE_OUT, BLUE_OUT = "#146b2e", "#8c1a3b", "#a34a05", "#1a3b8c"
# The item that is bought with coins (position in the carousel, from 0) and its price.
COIN_ITEM, COIN_PRICE = 3, 3000
START_COINS, FREE_CHEST_COINS, VIDEO_COINS = 1000, 500, 2000


def text_button(name, pos, size, sprite, text, outline, clicks, font=56, depth=21):
    return {"name": name, "position": pos, "components": [
        img(size, sprite, border=48, depth=depth),
        {"type": "Button", "settings": {"size": size, "clickList": clicks}},
        label(text, [size[0] - 40, size[1] - 20], fontSize=font, outlineColor=outline, outlineWidth=6, depth=depth + 1)]}
def dialog(name, title, ribbon, ribbon_out, children, height=760, extra=None, back=None):
    comps = [{"type": "ModalBackdrop"}] + (extra or [])
    # While the dialog is open, the phone's back button closes it.
    if back: comps.append({"type": "BackButtonHandler", "settings": {"onBack": back}})
    return {"name": name, "active": False, "position": [540, 960], "components": comps, "children": [
        {"name": "Panel", "components": [img([900, height], "sprites/panel.png", border=64, depth=18)]},
        {"name": "Ribbon", "position": [0, height // 2 - 40], "components": [img([640, 150], ribbon, border=48, depth=19)]},
        {"name": "Title", "position": [0, height // 2 - 35], "components": [label(title, [580, 120], fontSize=66, outlineColor=ribbon_out, outlineWidth=7, depth=20)]},
    ] + children}
def econ(method):
    return [{"target": "Economy", "method": method}]
def message(text, pos, size=(780, 180), font=54):
    return {"name": "Message", "position": pos, "components": [label(text, list(size), fontSize=font, color="#4b2aa8", depth=20)]}
def coin_amount(name, pos, label_text="", icon="sprites/coin.png"):
    return {"name": name, "position": pos, "children": [
        {"name": "Icon", "position": [-125, 0], "components": [img([120, 120], icon, preserveAspect=True, depth=20)]},
        {"name": "Text", "position": [55, 0], "components": [label(label_text, [240, 110], fontSize=80, color="#ffd24aff", outlineColor=OUT, outlineWidth=8, depth=20)]}]}


def dialogs():
    return [
        # A coin-locked item was tapped and the balance covers its price.
        dialog("ShopDialog", "Unlock game", "sprites/button_orange.png", ORANGE_OUT, back=econ("CloseShopLockDialog"), children=[
            message("Unlock this game for", [0, 170], font=52),
            coin_amount("Price", [0, 0]),
            text_button("Yes", [-200, -250], [340, 130], "sprites/button_green.png", "Buy", GREEN_OUT, econ("ShopLockDialogYes")),
            text_button("No", [200, -250], [340, 130], "sprites/button_pink.png", "Later", PINK_OUT, econ("CloseShopLockDialog")),
        ]),
        dialog("NoMoneyDialog", "Not enough coins", "sprites/button_pink.png", PINK_OUT, back=econ("CloseShopLockDialog"), children=[
            {"name": "Icon", "position": [0, 120], "components": [img([150, 150], "sprites/coin.png", preserveAspect=True, depth=20)]},
            message("Open a chest or visit the shop for more coins", [0, -40], size=(780, 160), font=46),
            text_button("Close", [0, -250], [340, 130], "sprites/button_green.png", "OK", GREEN_OUT, econ("CloseShopLockDialog")),
        ]),
        # Video chest: a rewarded video for coins.
        dialog("RewardDialog", "Free coins", "sprites/button_blue.png", BLUE_OUT, back=econ("CloseRewardDialog"), children=[
            message("Watch a video and get", [0, 170], font=52),
            coin_amount("Amount", [0, 20]),
            text_button("Yes", [-200, -250], [340, 130], "sprites/button_green.png", "Watch", GREEN_OUT, econ("RewardDialogYesInspector")),
            text_button("No", [200, -250], [340, 130], "sprites/button_pink.png", "No, thanks", PINK_OUT, econ("CloseRewardDialog"), font=46),
        ]),
        # Free chest: opened and paid in one tap, so it only flashes.
        dialog("RewardDialogFree", "Free chest", "sprites/button_orange.png", ORANGE_OUT, back=econ("CloseRewardDialog"), children=[
            message("You got", [0, 170], font=52),
            coin_amount("Amount", [0, 20]),
            text_button("No", [0, -250], [340, 130], "sprites/button_green.png", "OK", GREEN_OUT, econ("CloseRewardDialog")),
        ]),
        {"name": "SimpleLockUI", "active": False},
        {"name": "ShopLockUI", "active": False},
    ]


CHEST_SPACING = 290  # between the centres of the menu's chests


def menu_chest():
    # A chest of the menu's row: a card with its glow, title, icon, refill bar and countdown.
    W, H = 240, 290
    return {"name": "Chest", "components": [
        {"type": "Button", "settings": {"size": [W, H], "clickList": [{"target": ".", "component": "TimeBasedItem", "method": "ShowUserDialog"}]}},
        {"type": "TimeBasedItem", "settings": {"timeIndicator": "./Bar", "availableEffect": "./Glow", "timerLabel": "./Timer",
                                              "availableVideoText": "OPEN!"}}],
        "children": [
            # As wide as the row's spacing, so that two ready neighbours' lights never overlap.
            {"name": "Glow", "active": False, "components": [img([CHEST_SPACING, H + 150], "sprites/glow.png", depth=1)]},
            {"name": "Back", "components": [img([W, H], "sprites/panel.png", border=64, depth=2)]},
            {"name": "Title", "position": [0, 106], "components": [label("", [W - 20, 54], fontSize=38, color="#4b2aa8", depth=4)]},
            {"name": "Icon", "position": [0, 30], "components": [img([150, 120], "sprites/chest_closed.png", preserveAspect=True, depth=4)]},
            {"name": "BarBack", "position": [0, -44], "components": [img([180, 24], "sprites/bar_back.png", border=10, depth=3)]},
            {"name": "Bar", "position": [-90, -44], "components": [img([180, 24], "sprites/bar_fill.png", border=10, depth=4, pivot=[0, 0.5])]},
            {"name": "Timer", "position": [0, -88], "components": [label("", [W - 40, 48], fontSize=32, color="#4b2aa8", depth=4)]}]}


def chest(name, x, index, title, icon, reward, wait, **extra):
    overrides = {"Title/Label.text": title, "TimeBasedItem.itemIndex": index, "TimeBasedItem.rewardType": reward,
                 "TimeBasedItem.timeBetweenOperations": wait}
    if icon != "sprites/chest_closed.png": overrides["Icon/Image.sprite"] = icon
    overrides.update({"TimeBasedItem." + k: v for k, v in extra.items()})
    return place("MenuChest", name, [x, 1390], overrides)


# The carousel's item (420 x 560): the game's icon and preview clip, the frame, the lock overlays
# of the item table's lock kinds and the caption. Tapped, it opens the game (or its lock).
ITEM_W, ITEM_H, ITEM_GAP = 420, 560, 480


def carousel_item():
    W, H, p = ITEM_W, ITEM_H, "."
    tex = {"name": "menu-preview", "width": 120, "height": 160}
    return {"name": "Item",
        "components": [
            img([W, H]),
            button([W, H], p, "Open", "OpenScene"),
            {"type": "LockItemSimple", "settings": {
                "lockUI": "./Lock", "videoCountUI": "./Videos",
                "videosLeftLabel": "./Videos/Count/Text", "levelReachedUI": "./Level",
                "levelReachLabel": "./Level/Text"}},
            {"type": "OpenScene", "settings": {"sceneName": "game", "useAD": True}},
            {"type": "SelectItemUI", "settings": {"videoPlayer": "./Preview", "videoTexture": "./Preview",
                "itemIcon": p, "videoTextureAlphaTween": "./Preview"}},
            {"type": "SelectItemAnimation"}],
        "children": [number(W, H),
            {"name": "Preview", "components": [
                {"type": "TextureWidget", "settings": {"size": [W, H], "depth": 1, "texture": tex}},
                {"type": "VideoPlayer", "settings": {"targetTexture": tex, "isLooping": True}},
                {"type": "AlphaTween", "settings": {"from": 1, "to": 0, "duration": 0.3}}]},
            {"name": "Frame", "components": [img([W + 24, H + 24], "sprites/item_frame.png", border=48, depth=3)]},
        ] + lock_parts(p, W, H, -H // 2 + 90) + [
            {"name": "Caption", "position": [0, -H // 2 - 60], "components": [title_label("", [W + 40, 84], 52)]},
        ]}


def coin_lock(p):
    # The coin lock of the item bought with coins (p: the item's path in the scene).
    W, H = ITEM_W, ITEM_H
    component = {"type": "LockItem", "settings": {
        "typeLock": "Shop", "lockOnStart": True, "price": COIN_PRICE, "categoryName": "Games",
        "prefabPrefix": "menu_", "localLockUI": p + "/CoinLock", "priceLabel": p + "/CoinLock/Price/Text"}}
    overlay = {"name": "CoinLock", "components": [
        img([W, H], shape="RoundedRect", cornerRadius=36, color="#1a0b4aa8", depth=2),
        button([W, H], p, "ShowLockDialog", "LockItem")],
        "children": [
            {"name": "Padlock", "position": [0, 40], "components": [img([int(W * 0.38), int(W * 0.38)], "sprites/lock.png", preserveAspect=True, depth=4)]},
            {"name": "Price", "position": [0, -H // 2 + 90], "components": [img([240, 96], "sprites/button_orange.png", border=40, depth=5)], "children": [
                {"name": "Coin", "position": [-64, 0], "components": [img([70, 70], "sprites/coin.png", preserveAspect=True, depth=6)]},
                {"name": "Text", "position": [34, 0], "components": [label("", [140, 80], fontSize=52, outlineColor=ORANGE_OUT, outlineWidth=6, depth=6)]}]}]}
    return component, overlay


def menu():
    games = [("Gem Swap", "gemswap"), ("Hop Run", "hoprun"), ("Card Pairs", "pairs"), ("Stack Up", "stackup"),
             ("Gem Swap Pro", "gemswap"), ("Hop Run Turbo", "hoprun"), ("Card Pairs XL", "pairs"), ("Stack Up Rush", "stackup")]
    write_prefab("CarouselItem", carousel_item())
    write_prefab("MenuChest", menu_chest())
    items = []
    for i, (title, game) in enumerate(games):
        name = f"Item{i + 1}"
        tex = {"name": f"menu-preview-{i + 1}", "width": 120, "height": 160}
        item = place("CarouselItem", name, [i * ITEM_GAP, 0], {
            "Caption/Label.text": title,
            "Preview/TextureWidget.texture": tex, "Preview/VideoPlayer.targetTexture": tex})
        if i == COIN_ITEM:
            # Free in the item table, bought once with coins through the economy's shop dialog.
            component, overlay = coin_lock("Canvas/View/Items/" + name)
            item["components"], item["children"] = [component], [overlay]
        items.append(item)

    help_text = ("Drag the carousel and tap a game to play. Watch videos or level up to open "
                 "locked games. Chests refill with time. Play to earn experience.")
    scene = {"objects": [
        # Services that live for the whole app: the first of each survives every scene load.
        {"name": "Analytics", "components": [{"type": "Analytics", "settings": {"dntDestroyOnLoad": True, "isThrowTestException": False}}]},
        ADS,
        {"name": "Review", "components": [{"type": "GPP_Review", "settings": {"dntDestroyOnLoad": True}}]},
        {"name": "Attribution", "components": [{"type": "AttributionManager", "settings": {"dntDestroyOnLoad": True, "apiKey": "simulated-attribution-key", "useOnAndroid": True}}]},
        {"name": "CrashReporter", "components": [{"type": "CrashReporter", "settings": {"delayBetweenExceptions": 60}}]},
        {"name": "NetworkTime", "components": [{"type": "InternetTime"}]},
        {"name": "Links", "components": [{"type": "DynamicLinkGenerator", "settings": {"kDomainUriPrefix": "https://minihub.links.example",
            "androidBundle": "app.minihub", "iosBundle": "app.minihub.ios", "iosStoreID": "1000000001",
            "engDescription": "Come and play minihub with me", "ruDescription": ""}}]},
        {"name": "Economy", "components": [{"type": "RewardedVideoController", "settings": dict({
            "useCustomCurrency": True, "currency": START_COINS,
            "videoRewardAmount": VIDEO_COINS, "freeRewardAmount": FREE_CHEST_COINS, "dontUseMultipliers": True,
            "lockItems": [{"name": "Games", "listItems": [{"lockItem": "Canvas/View/Items/Item%d" % (COIN_ITEM + 1)}]}],
            "currencyLabel": "Canvas/TopBar/CoinBox/Coins",
            "rewardAmountLabel": "Canvas/RewardDialog/Amount/Text", "rewardAmountLabelFree": "Canvas/RewardDialogFree/Amount/Text",
            "currentLockItemPriceLabel": "Canvas/ShopDialog/Price/Text",
            "shopLockDialogUI": "Canvas/ShopDialog", "noMoneyDialogUI": "Canvas/NoMoneyDialog",
            "simpleLockUI": "Canvas/SimpleLockUI", "shopLockUI": "Canvas/ShopLockUI",
            "rewardDialogUI": "Canvas/RewardDialog", "rewardDialogUIFree": "Canvas/RewardDialogFree"}, **SOUNDS)}]},
        {"name": "Controllers", "components": [
            {"type": "AudioSource"},
            {"type": "SoundPlayer", "settings": {"loopSoundSource": "Controllers"}},
            {"type": "InfoWindow", "settings": {"infoWindow": "Canvas/InfoPanel",
                "titleLabel": "Canvas/InfoPanel/Title", "messageLabel": "Canvas/InfoPanel/Message"}},
            {"type": "PlayerLevelManager", "settings": {"isGame": False,
                "lvlLabel": "Canvas/TopBar/LevelBox/Level", "lvlSlider": "Canvas/TopBar/LevelBox/Bar",
                "lvlsData": "data/player_levels.json"}},
            {"type": "SelectManager", "settings": {"uCoC": "Canvas/View/Items",
                "lockItemsData": "data/menu_items.json",
                "selectItems": ["Canvas/View/Items/Item%d" % (i + 1) for i in range(len(games))]}}]},
        {"name": "Chests", "children": [
            chest("FreeChest", 540 - CHEST_SPACING, 1, "FREE", "sprites/chest_closed.png", "Free", 900),
            chest("VideoChest", 540, 2, "VIDEO", "sprites/chest_open.png", "Video", 300),
            chest("Offer", 540 + CHEST_SPACING, 3, "OFFER", "sprites/video.png", "Video", 600, isShowWindowDialog=False, customReward=1000),
        ]},
        {"name": "Help", "components": [{"type": "PupupWindow", "settings": {"windowContainer": "Canvas/HelpPanel"}}]},
        {"name": "Canvas", "children": [
            background(),
            {"name": "TopBar", "position": [540, 1830], "children": [
                {"name": "CoinBox", "position": [-330, 0], "components": [img([340, 110], "sprites/button_blue.png", border=48)], "children": [
                    {"name": "CoinIcon", "position": [-125, 0], "components": [img([100, 100], "sprites/coin.png", preserveAspect=True, depth=1)]},
                    {"name": "Coins", "position": [30, 0], "components": [label("", [220, 90], fontSize=58, color="#ffd24aff", outlineColor=BLUE_OUT, outlineWidth=6, depth=1)]}]},
                {"name": "LevelBox", "position": [40, 20], "children": [
                    {"name": "Level", "components": [label("", [300, 80], fontSize=56, color="#ffd24aff", outlineColor=OUT, outlineWidth=7)]},
                    {"name": "Bar", "position": [0, -62], "components": [{"type": "ProgressSlider", "settings": {"size": [280, 30], "color": "#ffd24aff"}}]}]},
                {"name": "Sound", "position": [320, 0], "components": [
                    img([120, 120], "sprites/sound_on.png", preserveAspect=True),
                    {"type": "Button", "settings": {"size": [120, 120]}},
                    {"type": "SoundVolumeController", "settings": {"spr": "Canvas/TopBar/Sound", "btn": "Canvas/TopBar/Sound",
                        "spriteOn": "sprites/sound_on.png", "spriteOff": "sprites/sound_off.png"}}]},
                {"name": "Info", "position": [460, 0], "components": [
                    img([120, 120], "sprites/help.png", preserveAspect=True),
                    {"type": "Button", "settings": {"size": [120, 120], "clickList": [{"target": "Help", "component": "PupupWindow", "method": "OpenWindow"}]}}]}]},
            {"name": "Title", "position": [540, 1630], "components": [title_label("minihub", [900, 140], 104)]},
            {"name": "View", "position": [540, 870], "children": [
                {"name": "Items", "components": [{"type": "CenterOnChild"}], "children": items}]},
            {"name": "Hint", "position": [540, 450], "components": [label("Drag to choose a game, tap to play", [1000, 64], fontSize=40, shadowColor="#1a0b4a80")]},
            # The store screen (its own scene, made by tools/make_store_scene.py).
            {"name": "Shop", "position": [540, 300], "components": [
                {"type": "OpenScene", "settings": {"sceneName": "store", "useSceneParameter": False}},
                img([420, 130], "sprites/button_green.png", border=48),
                {"type": "Button", "settings": {"size": [420, 130], "clickList": [
                    {"target": "Canvas/Shop", "component": "OpenScene", "method": "Open"}]}},
                label("Shop", [380, 110], fontSize=60, outlineColor=GREEN_OUT, outlineWidth=6, depth=1)]},
        ] + dialogs() + [
            info_panel(),
            dialog("HelpPanel", "How to play", "sprites/button_blue.png", BLUE_OUT, back=[{"target": "Help", "component": "PupupWindow", "method": "CloseWindow"}], children=[
                message(help_text, [0, 30], size=(780, 420), font=46),
                text_button("Close", [0, -280], [340, 130], "sprites/button_green.png", "OK", GREEN_OUT,
                            [{"target": "Help", "component": "PupupWindow", "method": "CloseWindow"}]),
            ], height=820),
        ]},
    ]}
    write_scene("menu", scene)


# The progress screen's locked item (280 x 340): a LockItemSimple with the lock overlays.
def level_lock_item():
    W, H = 280, 340
    return {"name": "Item",
            "components": [img([W, H], "sprites/item_icon.png"),
                           {"type": "LockItemSimple", "settings": {
                               "lockUI": "./Lock", "videoCountUI": "./Videos",
                               "videosLeftLabel": "./Videos/Count/Text", "levelReachedUI": "./Level",
                               "levelReachLabel": "./Level/Text", "lvlValuePrefKey": "PlayerLvl"}}],
            "children": [number(W, H),
                         {"name": "Frame", "components": [img([W + 20, H + 20], "sprites/item_frame.png", border=48, depth=3)]}]
                        + lock_parts(".", W, H, -H // 2 - 60, pill=330)
                        + [{"name": "Caption", "position": [0, -H // 2 - 150], "components": [title_label("", [320, 70], 44)]}]}


# A store item that opens at a player level, with its get and owned markers.
def level_store_item():
    return {"name": "StoreItem",
            "components": [img([220, 220], "sprites/item_icon.png", colliderEnabled=True),
                           button([220, 220], ".", "ShowLockDialog", "SM_StoreItem"),
                           {"type": "SM_StoreItem", "settings": {
                               "typeLock": "LevelRached", "lockOnStart": True,
                               "prefabPrefix": "store_", "localLockUI": "./Lock",
                               "useCurrecnyIcon": False,
                               "colorUnlocked": "#ffffffff", "colorLocked": "#808080ff",
                               "getUI": "./Get", "activeIUI": "./Active"}}],
            "children": [
                {"name": "Frame", "components": [img([240, 240], "sprites/item_frame.png", border=48, depth=1)]},
                {"name": "Lock", "position": [80, 80], "components": [img([90, 90], "sprites/lock.png", preserveAspect=True, depth=2)]},
                {"name": "Get", "active": False, "position": [0, -160], "components": [
                    img([200, 80], "sprites/button_green.png", border=36, depth=2),
                    label("GET", [180, 70], fontSize=44, outlineColor="#146b2e", outlineWidth=5, depth=3)]},
                {"name": "Active", "active": False, "position": [0, -160], "components": [
                    img([220, 80], "sprites/button_orange.png", border=36, depth=4),
                    label("OWNED", [200, 70], fontSize=44, outlineColor="#a34a05", outlineWidth=5, depth=5)]},
                {"name": "Need", "position": [0, 150], "components": [title_label("", [240, 60], 40)]},
            ]}


def progress():
    write_prefab("LevelLockItem", level_lock_item())
    write_prefab("LevelStoreItem", level_store_item())

    def carousel_item(name, x, lock, caption=None):
        overrides = {"LockItemSimple." + k: v for k, v in lock.items()}
        if caption is not None:
            overrides["Caption/Label.text"] = caption
            return place("LevelLockItem", name, [x, 0], overrides)
        # A video lock's caption says how many videos are left, as the lock counts them.
        path = "Canvas/Items/" + name
        return place("LevelLockItem", name, [x, 0], overrides, components=[
            {"type": "VideosLeftCaption", "settings": {"lockItem": path, "label": path + "/Caption",
                                                       "unlockedText": "Unlocked"}}])

    def store_item(name, x, index, level):
        return place("LevelStoreItem", name, [x, 0], {
            "SM_StoreItem.itemIndex": index, "SM_StoreItem.lvlToUnlock": level,
            "Need/Label.text": "Level %d" % level})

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
                carousel_item("Video", 200, {"itemIndex": 1, "lockType": "VideoCount", "videosToUnlock": 3}),
                carousel_item("Level", 540, {"itemIndex": 2, "lockType": "LevelReached", "lvlToUnlock": 3}, "Level lock"),
                carousel_item("Free", 880, {"itemIndex": 3, "lockType": "Free"}, "Free")]},
            {"name": "StoreTitle", "position": [540, 660], "components": [title_label("Store", [600, 110], 76)]},
            {"name": "Store", "position": [0, 420], "children": [
                store_item("Hat", 340, 1, 4), store_item("Crown", 740, 2, 8)]},
            info_panel(),
            informer_window(),
        ]},
    ]}
    write_scene("progress", scene)


if __name__ == "__main__":
    menu()
    progress()
