#!/usr/bin/env python3
# Writes content/scenes/store.json: the store screen (coin and crystal packs, bundles, no-ads,
# vip, restore, the restore window) laid out on the 1080 x 1920 screen, and the prefabs of its
# product buttons (content/prefabs/PackCard.json, OfferCard.json). Run from anywhere; commit
# the result.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from scene_json import place, write_prefab, write_scene  # noqa: E402

def label(name, text, pos, size, color=None, depth=3, outline=False, font=None):
    s = {"text": text, "size": size, "depth": depth}
    if font: s["fontSize"] = font
    if color: s["color"] = color
    if outline: s.update({"outlineColor": [0.1, 0.05, 0.2, 0.85], "outlineWidth": 5})
    return {"name": name, "position": pos, "components": [{"type": "Label", "settings": s}]}

def image(name, pos, size, color=None, sprite=None, depth=1, children=None, extra=None):
    s = {"size": size, "depth": depth}
    if color: s["color"] = color
    if sprite: s["sprite"] = sprite
    if sprite and "button_" in sprite: s["border"] = 48
    if not sprite and color: s["shape"] = "RoundedRect"
    if extra: s.update(extra)
    o = {"name": name, "position": pos, "components": [{"type": "Image", "settings": s}]}
    if children: o["children"] = children
    return o

GOLD = [0.98, 0.78, 0.2, 1]
WHITE = [1, 1, 1, 1]
GREEN = [0.22, 0.72, 0.33, 1]
CARD = [0.28, 0.2, 0.45, 1]
CARD_CRYSTAL = [0.18, 0.27, 0.5, 1]
CARD_BUNDLE = [0.45, 0.2, 0.38, 1]
CARD_NOADS = [0.5, 0.22, 0.22, 1]
CARD_VIP = [0.55, 0.42, 0.1, 1]
SOFT = [0.85, 0.85, 0.95, 1]

buttons = []  # (path, product id)
PACK, OFFER = (320, 340), (500, 280)


def card_prefab(kind):
    """A product's button: "pack" (coins or crystals: big icon, amount with currency icon,
    price) or "offer" (bundle, no-ads, vip: picture on the left, title on top, the store's
    description, price). Placements set the product, the colours and the pictures."""
    w, h = PACK if kind == "pack" else OFFER
    children = []
    settings = {"productId": "", "consumePurchase": True, "priceLabel": "./PriceTag/Price"}
    if kind == "pack":
        children.append(image("Icon", [0, 70], [130, 130], sprite="sprites/coin.png", depth=2))
        children.append(image("Currency", [-95, -30], [48, 48], sprite="sprites/coin.png", depth=2))
        children.append(label("Amount", "", [25, -30], [200, 64], GOLD, outline=True))
        settings.update({"itemIcon": "./Icon", "currencyIcon": "./Currency",
                         "rewardLabel": "./Amount", "useStoreValues": False})
        children.append(image("PriceTag", [0, -118], [250, 84], sprite="sprites/button_green.png", depth=2,
                              children=[label("Price", "-", [0, 4], [230, 60], WHITE, depth=4, outline=True)]))
    else:
        children.append(image("Icon", [-w/2 + 95, -10], [130, 130], sprite="sprites/item_icon.png", depth=2))
        children.append(label("Title", "", [60, h/2 - 50], [w - 60, 64], GOLD, outline=True))
        # Between the title and the price tag: three lines of the store's text.
        children.append(label("Description", "", [75, 12], [w - 170, 112], SOFT))
        children[-1]["components"][0]["settings"]["fontSize"] = 28
        children.append(image("PriceTag", [70, -h/2 + 60], [250, 84], sprite="sprites/button_green.png", depth=2,
                              children=[label("Price", "-", [0, 4], [230, 60], WHITE, depth=4, outline=True)]))
        settings.update({"itemIcon": "./Icon", "rewardLabel": "./Title", "descriptionLabel": "./Description"})
    return {"name": "Product", "children": children, "components": [
        {"type": "Image", "settings": {"size": [w, h], "depth": 1, "color": CARD, "shape": "RoundedRect",
                                       "cornerRadius": 36, "gradientColor": shade(CARD)}},
        {"type": "Button", "settings": {"size": [w, h]}},
        {"type": "IAPButtonUI", "settings": settings}]}


def shade(color):
    return [c * 0.55 for c in color[:3]] + [1]


def card(name, pid, pos, color, icon, kind, consume=True):
    overrides = {"IAPButtonUI.productId": pid, "Image.color": color, "Image.gradientColor": shade(color)}
    if not consume: overrides["IAPButtonUI.consumePurchase"] = False
    if kind == "pack":
        overrides.update({"Icon/Image.sprite": icon, "Currency/Image.sprite": icon})
    else:
        overrides["Icon/Image.sprite"] = icon
    buttons.append(f"Canvas/{name}")
    return place("PackCard" if kind == "pack" else "OfferCard", name, pos, overrides)


write_prefab("PackCard", card_prefab("pack"))
write_prefab("OfferCard", card_prefab("offer"))
canvas = [
    image("Background", [540, 960], [1080, 1920], sprite="sprites/background.png", depth=-10),
    image("Shade", [540, 960], [1080, 1920], [0.08, 0.05, 0.16, 0.55], depth=-9, extra={"shape": "Rect"}),
    image("TopBar", [540, 1845], [1080, 150], [0.16, 0.1, 0.3, 0.95], depth=1, extra={"shape": "Rect"}),
    image("ShopIcon", [265, 1845], [100, 100], sprite="sprites/shop.png", depth=2),
    {"name": "Menu", "position": [120, 1845], "components": [
        {"type": "OpenScene", "settings": {"sceneName": "menu", "useSceneParameter": False}},
        {"type": "Image", "settings": {"size": [190, 96], "depth": 2, "sprite": "sprites/button_orange.png", "border": 48}},
        {"type": "Button", "settings": {"size": [190, 96], "clickList": [
            {"target": "Canvas/Menu", "component": "OpenScene", "method": "Open"}]}}],
     "children": [label("Label", "Menu", [0, 4], [160, 72], WHITE, depth=4, outline=True, font=48)]},
    label("Title", "SHOP", [440, 1845], [260, 110], WHITE, outline=True),
    image("CoinBox", [840, 1845], [340, 96], [0.06, 0.04, 0.12, 0.9], depth=2, extra={"cornerRadius": 48}, children=[
        image("CoinIcon", [-125, 0], [70, 70], sprite="sprites/coin.png", depth=3),
        label("Coins", "0", [35, 0], [250, 70], GOLD, depth=4, outline=True)]),
    label("CoinsHeader", "Coins", [540, 1740], [600, 56], SOFT),
    card("Coins1", "money50000", [190, 1535], CARD, "sprites/coin.png", "pack"),
    card("Coins2", "money100000", [540, 1535], CARD, "sprites/coin.png", "pack"),
    card("Coins3", "money200000", [890, 1535], CARD, "sprites/coin.png", "pack"),
    label("CrystalsHeader", "Crystals", [540, 1330], [600, 56], SOFT),
    card("Crystals1", "diamond50", [190, 1125], CARD_CRYSTAL, "sprites/crystal.png", "pack"),
    card("Crystals2", "diamond100", [540, 1125], CARD_CRYSTAL, "sprites/crystal.png", "pack"),
    card("Crystals3", "diamond200", [890, 1125], CARD_CRYSTAL, "sprites/crystal.png", "pack"),
    label("OffersHeader", "Special offers", [540, 920], [600, 56], SOFT),
    card("Pack1", "pack1", [285, 745], CARD_BUNDLE, "sprites/item_icon.png", "wide"),
    card("Pack2", "pack2", [795, 745], CARD_BUNDLE, "sprites/item_icon.png", "wide", consume=False),
    card("NoAds", "noads", [285, 445], CARD_NOADS, "sprites/lock.png", "wide", consume=False),
    card("Vip", "vip", [795, 445], CARD_VIP, "sprites/crystal.png", "wide", consume=False),
    {"name": "Restore", "position": [540, 235], "children": [
        label("Label", "Restore purchases", [0, 4], [500, 56], WHITE, depth=4, outline=True),
        {"name": "Busy", "active": True, "components": [], "children": [
            label("Text", "Restoring...", [0, 0], [520, 56], SOFT, depth=4)]}],
     "components": [
        {"type": "Image", "settings": {"size": [560, 110], "depth": 2, "sprite": "sprites/button_blue.png", "border": 48}},
        {"type": "Button", "settings": {"size": [560, 110]}},
        {"type": "IAPButtonUI", "settings": {"buttonType": "Restore", "titleLabel": "Canvas/Restore/Label",
                                              "busyAnimation": "Canvas/Restore/Busy",
                                              "restoreWindow": "Canvas/RestoreWindow"}}]},
    # Modal: while it is open, the screen behind is dimmed and takes no taps.
    {"name": "RestoreWindow", "position": [540, 960], "components": [{"type": "PupupWindow"}, {"type": "ModalBackdrop"}], "children": [
        image("Panel", [0, 0], [800, 520], sprite="sprites/panel.png", depth=11, extra={"border": 64}),
        image("Ribbon", [0, 230], [560, 130], sprite="sprites/button_blue.png", depth=12),
        label("Title", "Restored", [0, 234], [500, 100], WHITE, depth=13, outline=True),
        label("Message", "Your purchases were restored", [0, 40], [660, 150], [0.29, 0.16, 0.66, 1], depth=12, font=54),
        {"name": "Close", "position": [0, -150], "components": [
            {"type": "Image", "settings": {"size": [320, 120], "depth": 12, "sprite": "sprites/button_green.png", "border": 48}},
            {"type": "Button", "settings": {"size": [320, 120], "clickList": [
                {"target": "Canvas/RestoreWindow", "component": "PupupWindow", "method": "CloseWindow"}]}}],
         "children": [label("Label", "OK", [0, 4], [260, 80], WHITE, depth=13, outline=True)]}]},
]

scene = {"objects": [
    {"name": "Analytics", "components": [{"type": "Analytics", "settings": {"dntDestroyOnLoad": True}}]},
    {"name": "Ads", "components": [
        {"type": "AdsManager", "settings": {"useLogging": True, "dntDestroyOnLoad": True, "timeBetweenIntBanner": 60,
                                            "bannerID": "5f0c2a9d81e3b746", "interstitialID": "a13e7c05d29f48b6",
                                            "rewardedID": "c6b4e2817f0d9a35"}},
        {"type": "MediationAdsProvider", "settings": {"mediationSdkKey": "simulated-network-key", "adsManager": "Ads"}}]},
    {"name": "Economy", "components": [
        {"type": "RewardedVideoController", "settings": {
            "noLockItems": True, "useCustomCurrency": True, "currency": 1000,
            "currencyLabel": "Canvas/CoinBox/Coins",
            "successSound": "Resources/Sounds/success.ogg", "denySound": "Resources/Sounds/deny.wav",
            "addRewardSound": "Resources/Sounds/add_reward.flac"}}]},
    {"name": "Store", "components": [
        {"type": "InAppController", "settings": {
            "logging": True, "coinsIcon": "sprites/coin.png", "crystalsIcon": "sprites/crystal.png",
            "productTable": "data/iap_products.json", "uiItems": buttons}}]},
    {"name": "Canvas", "children": canvas},
]}
write_scene("store", scene)
