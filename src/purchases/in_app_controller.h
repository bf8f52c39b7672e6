// InAppController: the store screen's controller. It owns the product table, binds product i
// to button i of the screen when its scene starts and again when the store connection is ready,
// and (with useSubscriptions) inspects the store's subscription products then.
//
//   if (InAppController::Instance) product = InAppController::Instance->GetIAPProductByName(id);
//
// The table is a scene setting (iapProducts) or a data asset named by productTable, which
// fills iapProducts when the controller is created. A product without rewards has no first
// reward to show and is not bound (a warning names it). Frame thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/texture.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/sdk/store/store_purchasing.h"
#include "purchases/purchase_types.h"

namespace minihub {

class IAPButtonUI;

class InAppController : public Component {
 public:
  static inline Ref<InAppController> Instance;

  // Settings.
  bool dntDestroyOnLoad = false;
  bool logging = false;
  bool useSubscriptions = false;
  SpriteRef coinsIcon;
  SpriteRef crystalsIcon;
  std::shared_ptr<const IAPProductTable> productTable;
  std::vector<IAPProduct> iapProducts;
  std::vector<Ref<IAPButtonUI>> uiItems;
  std::vector<Ref<IAPButtonUI>> uiItemsSubs;

  // State: the package's Apple extension, kept after the store connection is ready (the
  // package outlives every component of its engine).
  AppleExtensions* m_AppleExtensions = nullptr;

  const IAPProduct* GetIAPProductByName(const std::string& productID) const;
  void InitPurchasedItems(StoreController* controller, ExtensionProvider* extensions,
                          const ProductCatalog* catalog);
  void UpdateUIItems(const std::vector<IAPProduct>& products);
  IAPButtonUI* GetButtonByID(const std::string& id) const;
  const SpriteRef& GetCurrencyIcon(InAppType type) const;
  void OnDeferred(const Product& product);

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnSceneStart() override;

  static void DescribeFields(FieldTable<InAppController>& t);

 private:
  void InspectSubscriptions(StoreController& controller, ExtensionProvider& extensions);
};

// Binds products to store buttons by position, like the controller; no part of the app uses it.
class InAppUIController : public Component {
 public:
  static inline Ref<InAppUIController> Instance;

  std::vector<Ref<IAPButtonUI>> uiItems;
  std::vector<Ref<IAPButtonUI>> uiItemsSubs;
  SpriteRef coinsIcon;
  SpriteRef crystalsIcon;
  Ref<InAppController> iapController;

  // A product beyond the button lists, or a missing button, is skipped.
  void UpdateUIItems(const std::vector<IAPProduct>& products);
  const SpriteRef& GetCurrencyIcon(InAppType type) const;
  IAPButtonUI* GetUIItemByName(const std::string& name) const;

  void OnCreated() override { Instance = *this; }

  static void DescribeFields(FieldTable<InAppUIController>& t);
};

}  // namespace minihub
